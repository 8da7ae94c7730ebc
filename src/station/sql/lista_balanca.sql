select /*PRG #8214*/
       row_number() over (order by x.porta nulls last) - 1 indice, x.porta, x.id_parametro_balanca_item
  from (select pbi.porta, min(pbi.id_parametro_balanca_item) id_parametro_balanca_item
          from korva_pcp.parametro_balanca_item pbi
          join korva_pcp.parametro_balanca p on p.id_parametro_balanca = pbi.id_parametro_balanca
         where p.estacao = :NOME_ESTACAO
           and p.codigo_empresa = :CODIGO_EMPRESA
         group by pbi.porta) x
 order by x.porta nulls last
