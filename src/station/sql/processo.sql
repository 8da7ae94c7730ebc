select /*PRG #8214*/
       lpp.id_linha_producao_processo, lpp.id_linha_producao, lpp.id_processo,
       p.descricao descricao_processo, lpp.sequencia,
       p.pesagem_entrada,
       case when p.pesagem_entrada = 'A' then 'Automática' else 'Manual' end descricao_entrada,
       p.pesagem_saida,
       case when p.pesagem_saida = 'A' then 'Automática' else 'Manual' end descricao_saida,
       p.agrupar, p.imprimir_etiqueta, lpp.codigo_almoxarifado,
       (select count(*)
          from korva_pcp.linha_producao_processo irmao
          join korva_pcp.processo pi on pi.id_processo = irmao.id_processo
         where irmao.id_linha_producao = lpp.id_linha_producao
           and pi.agrupar = p.agrupar) possui_processo_irmao
  from korva_pcp.processo p
  join korva_pcp.linha_producao_processo lpp on lpp.id_processo = p.id_processo
 where lpp.id_linha_producao = :id_linha_producao
   and p.pesagem_saida = 'M'
 order by lpp.sequencia
