select korva_pcp.sq_lote_entrada.nextval id_lote_entrada from dual
