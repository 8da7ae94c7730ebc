select r.id_ordemrecebimento id_ordemRecebimento,
       r.data_recepcao,
       i.id_recepcao_item_rastreado,
       pr.codigo_produto,
       substr(pr.descricao, 1, 40) descricao,
       r.sif,
       r.tipo_documento,
       r.numero_documento,
       i.data_producao,
       i.data_validade,
       i.lote,
       pr.codigo_unidade_medida,
       nvl(sum(case when l.id_item_recepcao_produto is not null then l.peso end), 0) Recepcionado,
       nvl(sum(case when l.id_item_recepcao_produto is null
                     and l.id_tabela_pcp is not null
                     and l.id_item_lote_devolucao is null then l.peso end), 0) Produzido,
       nvl(sum(case when l.id_item_recepcao_produto is not null then l.peso end), 0)
     - nvl(sum(case when l.id_item_recepcao_produto is null
                     and l.id_tabela_pcp is not null
                     and l.id_item_lote_devolucao is null then l.peso end), 0) Saldo
  from korva_pcp.recepcao_item_rastreado i
  join korva_ven.recepcao_produto r on r.id_recepcao_produto = i.id_recepcao_produto
  join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
  join korva_pcp.lote_entrada l on l.id_rastreio_origem = i.id_recepcao_item_rastreado
 where i.id_recepcao_item_rastreado = :id_recepcao_item_rastreado
   and nvl(i.ignorar_recepcao, 0) = 0
 group by r.id_ordemrecebimento, r.data_recepcao, i.id_recepcao_item_rastreado, pr.codigo_produto,
          substr(pr.descricao, 1, 40), r.sif, r.tipo_documento, r.numero_documento, i.data_producao,
          i.data_validade, i.lote, pr.codigo_unidade_medida
