update korva_pcp.lote_entrada
   set segunda_via = 0
 where numero_caixa = :numero_caixa
