select /*PRG #8214*/
       decode(:layout_reprocesso, 'S', i.id_layout_exp_reprocesso, i.id_layout_exp) id_layout_exp,
       i.id_idioma, i.id_layout_exp_reprocesso,
       decode(:layout_reprocesso, 'S', lr.ativo, l.ativo) ativo
  from korva_pcp.item_tabela_pcp i
  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
  left join korva_ven.layout_exp l on l.id_layout_exp = i.id_layout_exp
  left join korva_ven.layout_exp lr on lr.id_layout_exp = i.id_layout_exp_reprocesso
 where p.codigo_produto = :codigo_produto
   and i.id_tabela_pcp = :id_tabela_pcp
