begin
  update KORVA_PCP.LOTE_ENTRADA
     set REPROCESSAMENTO = 0,
         CANCELADO = 0
   where ID_LOTE_ENTRADA = :id_lote_entrada;
  delete from korva_pcp.conta_corrente_lote
   where id_conta_corrente_lote =
         (select max(c.id_conta_corrente_lote)
            from korva_pcp.conta_corrente_lote c
           where c.id_lote_entrada = :id_lote_entrada
             and c.data_criacao between trunc(sysdate) and trunc(sysdate) + 0.99999);
end;
