select /*PRG #8214*/ nvl(max(ls.sequencia_lote), 0) sequencia_lote
  from korva_pcp.lote_separacao ls
 where trunc(ls.data_lote) = trunc(:data_producao)
