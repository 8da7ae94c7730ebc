select /*PRG #8214*/
       q.id_tabela_pcp, q.id_item_tabela_pcp, q.generica, q.id_linha_producao, q.data_etiqueta,
       q.prioridade, q.prioridade_producao
  from (
        -- the company's default order
        select trim(to_char(t.id_tabela_pcp, '000000000')) id_tabela_pcp, i.id_item_tabela_pcp,
               case when t.data_programacao is null then 1 else 0 end generica,
               t.id_linha_producao, i.data_etiqueta, t.prioridade, i.prioridade_producao
          from korva_pcp.parametros p
          join korva_pcp.tabela_pcp t on t.id_tabela_pcp = p.id_tabela_pcp
          join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp
          join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
         where p.codigo_empresa = :codigo_empresa
           and (:codigo_produto = '0' or pr.codigo_produto = :codigo_produto)
           and t.situacao = 'A'
           and i.situacao = 'A'
           and t.id_linha_producao = :id_linha_producao
           and (:id_processo = 0 or nvl(i.id_processo, 0) = :id_processo)
           and (p.utiliza_controle_producao = 0
                or (p.utiliza_controle_producao = 1
                    and korva_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'
                    and korva_pcp.pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp) = 'S'))
        union
        -- the orders of the line scheduled for the production day
        select trim(to_char(t.id_tabela_pcp, '000000000')) id_tabela_pcp, i.id_item_tabela_pcp,
               case when t.data_programacao is null then 1 else 0 end generica,
               t.id_linha_producao, i.data_etiqueta, t.prioridade, i.prioridade_producao
          from korva_pcp.tabela_pcp t
          join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp
          join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
          join korva_pcp.parametros p on p.codigo_empresa = :codigo_empresa
         where trunc(t.data_programacao) = trunc(:data)
           and (:codigo_produto = '0' or pr.codigo_produto = :codigo_produto)
           and t.situacao = 'A'
           and i.situacao = 'A'
           and t.id_linha_producao = :id_linha_producao
           and (:id_processo = 0 or nvl(i.id_processo, 0) = :id_processo)
           and (nvl(p.utiliza_controle_producao, 0) = 0
                or (p.utiliza_controle_producao = 1
                    and korva_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'
                    and korva_pcp.pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp) in ('A', 'S')))
       ) q
 order by q.prioridade, q.prioridade_producao
