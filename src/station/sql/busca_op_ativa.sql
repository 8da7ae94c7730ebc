select /*PRG #8214*/
       t.id_tabela_pcp, t.descricao, t.prioridade, t.data_encerramento, t.usuario_encerramento,
       t.situacao, i.quantidade_produzir, d.programado_op, d.qtde_maxima_kg_lote,
       nvl((select sum(nvl(pe.peso_liquido, 0))
              from korva_pcp.pre_etiqueta pe
             where pe.id_tabela_pcp = t.id_tabela_pcp
               and pe.sequencial_produto = i.sequencial_produto
               and pe.id_lote_separacao is not null), 0) peso_liquido,
       nvl(d.qtde_maxima_kg_lote, 0)
         - nvl((select sum(nvl(pe.peso_liquido, 0))
                  from korva_pcp.pre_etiqueta pe
                 where pe.id_tabela_pcp = t.id_tabela_pcp
                   and pe.sequencial_produto = i.sequencial_produto
                   and pe.id_lote_separacao is not null), 0) restante
  from korva_pcp.tabela_pcp t
  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp
  join korva_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda
  join korva_pec.destino_abate d on d.id_destino_abate = ov.id_destino_abate
 where i.sequencial_produto = :sequencial_produto
   and t.id_linha_producao = :id_linha_producao
   and d.id_destino_abate = :id_destino_abate
   and trunc(t.data_programacao) = trunc(:data_producao)
   and not exists (select 1
                     from korva_pcp.pre_etiqueta u
                    where u.id_tabela_pcp = t.id_tabela_pcp
                      and u.sequencial_produto = i.sequencial_produto
                      and u.ultima_etiqueta_lote = 1)
 order by t.prioridade, t.id_tabela_pcp
