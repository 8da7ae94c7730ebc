select nvl(p.dias_futuros_estoque, 0) dias_futuros_estoque
  from korva_ven.produto pr
  join korva_mat.almoxarifado a on a.codigo_almoxarifado = pr.codigo_almoxarifado
  join korva_mat.parametro_materiais p on p.codigo_empresa = a.codigo_empresa
 where pr.codigo_produto = :codigo_produto
