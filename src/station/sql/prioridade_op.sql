select /*PRG #8214*/
       trim(to_char(t.id_tabela_pcp, '000000000')) id_tabela_pcp, t.prioridade,
       nvl(i.data_etiqueta, trunc(sysdate)) data_etiqueta_ordem,
       i.id_item_tabela_pcp,
       case when t.data_programacao is null then 1 else 0 end generica,
       i.data_etiqueta, t.descricao
  from korva_pcp.tabela_pcp t
  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp
  join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
  left join korva_pcp.parametros p on p.codigo_empresa = t.codigo_empresa
 where t.id_linha_producao = :id_linha_producao
   and pr.codigo_produto = :codigo_produto
   and t.situacao = 'A'
   and i.situacao = 'A'
   and (:id_processo = 0 or nvl(i.id_processo, 0) = :id_processo)
   and nvl(korva_pcp.pkg_linha_producao.visualizaOpTurno(t.id_tabela_pcp, :id_linha_producao, 'I'), 1) = 1
   and (nvl(p.utiliza_controle_producao, 0) = 0
        or (p.utiliza_controle_producao = 1
            and korva_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'
            and korva_pcp.pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp) in ('A', 'S')))
 order by t.prioridade, i.prioridade_producao, nvl(i.data_etiqueta, trunc(sysdate))
