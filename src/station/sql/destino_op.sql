select /*PRG #8214*/
       d.id_destino_abate, d.sigla, d.utiliza_separacao_lote, d.qtde_maxima_kg_lote, d.formatacao_lote,
       d.tempo_parada_lote, d.coleta_primeira_caixa_lote, d.coleta_aleatoria_caixa_lote,
       d.qtde_caixa_coleta_lote, d.coleta_ultima_caixa_lote, d.utiliza_coleta_lote, t.id_familia,
       case when i.tipo_unidade_medida = 'P' then nvl(i.quantidade_produzir, 0)
            else nvl(i.quantidade_produzir, 0) * nvl(p.peso_liquido, 0) end quantidade_produzir,
       d.controle_lote_por_op, nvl(p.peso_liquido, 0) peso_liquido_produto
  from korva_pcp.item_tabela_pcp i
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
  join korva_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda
  join korva_pec.destino_abate d on d.id_destino_abate = ov.id_destino_abate
  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
 where i.id_tabela_pcp = :id_tabela_pcp
   and i.sequencial_produto = :sequencial_produto
 order by i.id_item_tabela_pcp
