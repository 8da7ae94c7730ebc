begin
  korva_pcp.pkg_lote_entrada.reprocessar_lote_anterior(:id_lote_entrada);
end;
