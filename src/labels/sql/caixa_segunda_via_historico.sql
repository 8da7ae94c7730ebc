insert into KORVA_PCP.SEGUNDA_VIA (ID_LOTE_ENTRADA, ID_MOTIVO_SEGUNDA_VIA, ESTACAO)
values (:id_lote_entrada, :id_motivo_segunda_via, :estacao)
