select 1 possui
  from korva_ven.produto p
  join korva_pcp.grupo g on g.id_grupo = p.id_grupo
  join korva_pcp.familia f on f.id_familia = g.id_familia
  join korva_pcp.familia_materia_prima fm on fm.id_familia = f.id_familia
  join korva_mat.material m on m.codigo_material = fm.codigo_material
  join korva_ven.produto mp on mp.codigo_material = m.codigo_material
 where p.codigo_produto = :codigo_produto
