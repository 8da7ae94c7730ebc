SELECT l.ID_LAYOUT_EXP_CAMPO, l.ID_LAYOUT_EXP_REGISTRO, l.ORDEM, l.TIPO, l.FORMATO,
       l.TAMANHO, l.CONTEUDO, l.NOME, l.ELIMINA_ESPACO_VAZIO, r.ordem ordem_registro, r.FIXO
  FROM KORVA_VEN.LAYOUT_EXP_CAMPO l
  JOIN korva_ven.layout_exp_registro r ON r.id_layout_exp_registro = l.id_layout_exp_registro
 WHERE r.id_layout_exp = :ID_LAYOUT_EXP
 ORDER BY r.ordem, l.ORDEM
