select /*PRG #8214*/ id_pre_etiqueta, id_linha_producao, amostra, data_coleta_amostra
  from korva_pcp.pre_etiqueta
 where id_alfa = :vIdAlfanumerico
