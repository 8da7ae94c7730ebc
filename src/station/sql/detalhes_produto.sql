select /*PRG #8214*/
       p.sequencial_produto, p.codigo_produto, p.peso_liquido, nvl(p.peso_bruto, 0) peso_bruto,
       p.permite_peso_padrao, p.tipo_peso_padrao, p.variacao_peso_padrao_minimo,
       p.variacao_peso_padrao_maximo, p.tipo_classificacao, p.utiliza_gancheira, p.tara_gancheira,
       p.tara_carretilha, ln.origem, t.id_tabela_pcp, i.id_item_tabela_pcp,
       nvl(t.id_ordem_venda, i.id_ordem_venda) id_ordem_venda, i.data_producao, t.operacao,
       nvl(i.qtd_minima_pecas, 0) qtd_minima_pecas, nvl(i.qtd_maxima_pecas, 0) qtd_maxima_pecas,
       i.quantidade_produzir * (1 + nvl(i.tolerancia, 0) / 100) quantidade_produzir,
       nvl(i.dias_validade, p.dias_validade) dias_validade,
       nvl(i.tipo_unidade_medida, 'U') tipo_unidade_medida,
       nvl(i.limite_minimo_peso, 0) limite_minimo_peso, nvl(i.limite_maximo_peso, 0) limite_maximo_peso,
       pl.numero_lote, pl.operacao_lote, i.id_parametro_lote,
       nvl(i.id_idioma, le.id_idioma) id_idioma,
       case when nvl(p.calcula_validade_sobre, 'E') = 'E'
            then i.data_etiqueta + nvl(i.dias_validade, p.dias_validade)
            else i.data_abate + nvl(i.dias_validade, p.dias_validade) end data_validade,
       i.data_etiqueta, i.data_abate, p.dias_congelamento, i.sexo
  from korva_ven.produto p
  left join korva_mat.material m on m.codigo_material = p.codigo_material
  left join korva_ven.linha ln on ln.codigo_linha = p.codigo_linha
  left join korva_ven.layout_exp le on le.id_layout_exp = m.id_layout_exp
  left join korva_pcp.item_tabela_pcp i
         on i.id_item_tabela_pcp = :id_item_tabela_pcp
        and i.id_tabela_pcp = :ordem_producao
        and i.sequencial_produto = p.sequencial_produto
  left join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
  left join korva_pcp.parametro_lote pl on pl.id_parametro_lote = i.id_parametro_lote
 where p.codigo_produto = :codigo_produto
   and nvl(t.origem, ln.origem) = :origem
