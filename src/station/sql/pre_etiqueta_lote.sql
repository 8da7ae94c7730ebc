-- The totals are summed over the lots of the selected pre-labels only, and the creation day is a
-- range on the column, so both read the day's pre-labels and not the whole history.
select /*PRG #8214*/
       pe.*,
       tl.total_peso_liquido, tl.ultima_sequencia, tl.total_amostra_automatica, tl.media_peso_liquido,
       ls.data_lote, ls.sequencia_lote, ls.peso_limite_lote, ls.peso_produzido, ls.total_amostras,
       ls.situacao situacao_lote,
       case when pe.amostra = 'S' then 'SIM' else 'NÃO' end descricao_amostra,
       korva_pcp.pkg_lote_separacao.etiqueta_lote(ls.data_lote, to_char(p.codigo_produto),
                                                  ls.sequencia_lote, d.formatacao_lote) etiqueta_lote,
       d.qtde_maxima_kg_lote, d.qtde_caixa_coleta_lote,
       p.codigo_produto, p.descricao descricao_produto,
       to_char(pe.data_criacao, 'HH24:MI:SS') hora_criacao,
       lpad(to_char(p.codigo_produto), 9, '0') || lpad(to_char(pe.id_pre_etiqueta), 10, '0') etiqueta
  from korva_pcp.pre_etiqueta pe
  join korva_pcp.lote_separacao ls on ls.id_lote_separacao = pe.id_lote_separacao
  join (select x.id_lote_separacao,
               sum(nvl(x.peso_liquido, 0)) total_peso_liquido,
               max(nvl(x.sequencia_etiqueta, 0)) ultima_sequencia,
               sum(nvl(x.amostra_automatica, 0)) total_amostra_automatica,
               round(avg(nvl(x.peso_liquido, 0)), 2) media_peso_liquido
          from korva_pcp.pre_etiqueta x
         where x.id_lote_separacao in
               (select f.id_lote_separacao
                  from korva_pcp.pre_etiqueta f
                 where f.id_lote_separacao is not null
                   and (:sequencial_produto = 0 or f.sequencial_produto = :sequencial_produto)
                   and (:id_pre_etiqueta = 0 or f.id_pre_etiqueta = :id_pre_etiqueta)
                   and (:id_tabela_pcp = 0 or f.id_tabela_pcp = :id_tabela_pcp)
                   and f.data_criacao >= trunc(:data_producao)
                   and f.data_criacao < trunc(:data_producao) + 1)
         group by x.id_lote_separacao) tl on tl.id_lote_separacao = pe.id_lote_separacao
  join korva_ven.produto p on p.sequencial_produto = pe.sequencial_produto
  left join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = pe.id_tabela_pcp
                                       and i.sequencial_produto = pe.sequencial_produto
  left join korva_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda
  left join korva_pec.destino_abate d on d.id_destino_abate = ov.id_destino_abate
 where (:sequencial_produto = 0 or pe.sequencial_produto = :sequencial_produto)
   and (:id_pre_etiqueta = 0 or pe.id_pre_etiqueta = :id_pre_etiqueta)
   and (:id_tabela_pcp = 0 or pe.id_tabela_pcp = :id_tabela_pcp)
   and pe.data_criacao >= trunc(:data_producao)
   and pe.data_criacao < trunc(:data_producao) + 1
 order by ls.sequencia_lote desc, pe.sequencia_etiqueta desc, pe.id_pre_etiqueta desc
