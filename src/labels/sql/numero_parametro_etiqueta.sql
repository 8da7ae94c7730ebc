SELECT p.*, e.sif, p.imprime_empresa
  FROM korva_pcp.parametro_numero_etiqueta p
  JOIN korva_fis.empresa e ON p.codigo_empresa = e.codigo_empresa
 WHERE e.codigo_empresa = :codigo_empresa
