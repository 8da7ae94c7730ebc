update korva_pcp.item_prateleira
   set id_lote_entrada = null
 where id_lote_entrada = :id_lote_entrada
