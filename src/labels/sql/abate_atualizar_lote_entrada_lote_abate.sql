begin
  update korva_pcp.lote_entrada_lote_abate
     set quantidade_peca = nvl(quantidade_peca, 0) + :QUANTIDADE_PECA
   where id_lote_entrada = :ID_LOTE_ENTRADA
     and id_lote_abate = :ID_LOTE_ABATE;
  insert into korva_pcp.lote_entrada_lote_abate
    (id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate, quantidade_peca)
  select :ID_LOTE_ENTRADA_LOTE_ABATE, :ID_LOTE_ENTRADA, :ID_LOTE_ABATE, :QUANTIDADE_PECA
    from dual
   where not exists (select 1
                       from korva_pcp.lote_entrada_lote_abate x
                      where x.id_lote_entrada = :ID_LOTE_ENTRADA
                        and x.id_lote_abate = :ID_LOTE_ABATE);
end;
