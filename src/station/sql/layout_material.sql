select /*PRG #8214*/ m.id_layout_exp, l.id_idioma, l.ativo
  from korva_ven.produto p
  join korva_mat.material m on m.codigo_material = p.codigo_material
  left join korva_ven.layout_exp l on l.id_layout_exp = m.id_layout_exp
 where p.codigo_produto = :codigo_produto
