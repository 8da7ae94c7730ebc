select /*PRG #8214*/
       i.situacao, i.quantidade_produzida, i.id_processo
  from korva_pcp.item_tabela_pcp i
  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
 where i.id_item_tabela_pcp = :id_item_tabela_pcp
