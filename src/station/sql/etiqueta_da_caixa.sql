select /*PRG #8214*/
       le.id_lote_entrada, le.numero_caixa, le.data_producao, le.data_validade, le.origem,
       le.peso, le.quantidade, le.tara_caixa, le.tara_embalagem, le.id_idioma,
       le.id_tabela_pcp, le.id_item_tabela_pcp, le.id_linha_producao, le.nome_terminal,
       p.sequencial_produto, p.codigo_produto,
       pl.numero_lote, i.data_abate,
       lp.tipo_processo, lp.codigo_fabrica,
       nvl(par.informar_layout_reprocesso, 0) informar_layout_reprocesso
  from korva_pcp.producao_automatica pa
  join korva_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada
  join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
  left join korva_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = le.id_item_tabela_pcp
  left join korva_pcp.parametro_lote pl on pl.id_parametro_lote = le.id_parametro_lote
  left join korva_pcp.linha_producao lp on lp.id_linha_producao = le.id_linha_producao
  left join korva_pcp.parametros par on par.codigo_empresa = lp.codigo_empresa
 where pa.id_producao_automatica = :id_producao_automatica
