select /*PRG #8214*/
       l.id_linha_producao, l.codigo_empresa, l.descricao, l.timeout_pesagem,
       l.host_automatizacao, l.port_automatizacao
  from korva_pcp.linha_producao l
 where l.ativa = 1
   and l.utiliza_esteira_automatizada = 1
   and l.fornecedor_esteira_automat = 'Aplipack'
   and exists (select 1 from korva.empresas_permitidas ep
                where ep.codigo_empresa = l.codigo_empresa
                  and (ep.usuario is null or ep.usuario = trim(user)))
   and exists (select 1 from korva_pcp.usuario_linha_producao u
                where u.id_linha_producao = l.id_linha_producao
                  and u.usuario = trim(user))
 order by l.descricao
