SELECT codigo_fabrica
  FROM korva_pcp.linha_producao
 WHERE id_linha_producao = :id_linha_producao
