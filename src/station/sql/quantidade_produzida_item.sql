select /*PRG #8214*/
       nvl(i.quantidade_produzir, 0) quantidade_produzir,
       case when nvl(i.tipo_unidade_medida, 'U') = 'U'
            then (select count(1) from korva_pcp.lote_entrada l
                   where l.id_item_tabela_pcp = i.id_item_tabela_pcp and l.producao = 1)
            else (select nvl(sum(l.peso), 0) from korva_pcp.lote_entrada l
                   where l.id_item_tabela_pcp = i.id_item_tabela_pcp and l.producao = 1) end quantidade_produzida,
       p.sequencial_produto
  from korva_pcp.item_tabela_pcp i
  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
 where i.id_item_tabela_pcp = :id_item_tabela_pcp
   and p.codigo_produto = :codigo_produto
