update /*PRG #8214*/ korva_pcp.lote_separacao
   set situacao = 'F'
 where id_lote_separacao = :id_lote_separacao
