update /*PRG #8214*/ korva_pcp.lote_separacao
   set peso_produzido = nvl(peso_produzido, 0) + :peso,
       situacao = :situacao
 where id_lote_separacao = :id_lote_separacao
