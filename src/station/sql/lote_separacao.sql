select /*PRG #8214*/ ls.*
  from korva_pcp.lote_separacao ls
 where ls.id_lote_separacao =
       case when :id_lote_separacao = 0
            then (select max(x.id_lote_separacao)
                    from korva_pcp.lote_separacao x
                   where trunc(x.data_lote) = trunc(:data_producao)
                     and x.sequencial_produto = :sequencial_produto)
            else :id_lote_separacao end
