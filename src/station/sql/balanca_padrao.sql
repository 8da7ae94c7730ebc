select /*PRG #8214*/
       pb.descricao_balanca, b.id_balanca, pb.id_parametro_balanca_item, pb.porta,
       pb.id_parametro_balanca, r.indice, pb.padrao, p.codigo_empresa, b.nome_modelo_balanca
  from korva_pcp.parametro_balanca_item pb
  join korva_pcp.balanca b on pb.id_balanca = b.id_balanca
  join korva_pcp.parametro_balanca p on p.id_parametro_balanca = pb.id_parametro_balanca
  left join (select d.porta, d.ip_porta, d.ip,
                    dense_rank() over (order by d.porta nulls last, d.ip_porta nulls last, d.ip nulls last) - 1 indice
               from (select distinct i.porta, i.ip_porta, i.ip
                       from korva_pcp.parametro_balanca_item i
                       join korva_pcp.parametro_balanca p2 on p2.id_parametro_balanca = i.id_parametro_balanca
                      where p2.estacao = :NOME_ESTACAO
                        and p2.codigo_empresa = :CODIGO_EMPRESA) d) r
    on (r.porta = pb.porta or (r.porta is null and pb.porta is null))
   and (r.ip_porta = pb.ip_porta or (r.ip_porta is null and pb.ip_porta is null))
   and (r.ip = pb.ip or (r.ip is null and pb.ip is null))
 where pb.padrao = 1
   and p.estacao = :NOME_ESTACAO
   and p.codigo_empresa = :CODIGO_EMPRESA
 order by pb.padrao desc
