select /*PRG #8214*/ count(*) qtd_amostras
  from korva_pcp.pre_etiqueta pe
 where pe.id_lote_separacao = :id_lote_separacao
   and pe.amostra = 'S'
