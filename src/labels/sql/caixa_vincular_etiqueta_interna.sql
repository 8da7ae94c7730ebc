update KORVA_PCP.ETIQUETA_INTERNA
   set ID_LOTE_ENTRADA = :id_lote_entrada
 where ID_ETIQUETA_INTERNA = :id_etiqueta_interna
