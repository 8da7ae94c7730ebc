begin
  korva_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 1;
  korva_pcp.pkg_lote_entrada.v_motivo_nao_impressao ::= :motivo;
  delete from korva_pcp.lote_entrada where id_lote_entrada = :id_lote_entrada;
  korva_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0;
exception
  when others then
    korva_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0;
    raise;
end;
