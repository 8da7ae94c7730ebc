select count(1) quantidade,
       sum(l.peso) peso,
       i.situacao,
       i.quantidade_produzir + ((i.quantidade_produzir * nvl(i.tolerancia,0))/100) quantidade_produzir
  from korva_pcp.lote_entrada l
  join korva_ven.produto p on p.sequencial_produto = l.sequencial_produto
  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = l.id_tabela_pcp
                                  and i.sequencial_produto = l.sequencial_produto
                                  and i.id_item_tabela_pcp = l.id_item_tabela_pcp
 where l.id_tabela_pcp = :id_tabela_pcp
   and l.id_item_tabela_pcp = :id_item_tabela_pcp
   and p.codigo_produto = :codigo_produto
 group by i.situacao, i.quantidade_produzir, i.tolerancia
