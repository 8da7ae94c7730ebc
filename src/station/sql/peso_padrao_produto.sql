select /*PRG #8214*/
       p.peso_liquido
  from korva_ven.produto p
 where p.codigo_produto = :codigo_produto
