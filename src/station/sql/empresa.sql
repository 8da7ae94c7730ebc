select /*PRG #8214*/
       0 id_linha_producao, 1 codigo_empresa, 'TODAS' descricao, null codigo_almoxarifado_producao,
       null fornecedor_esteira_automat, 1 utiliza_esteira_automatizada, null id_layout_pre_etq_produto,
       null layout_pre_etq_quantidade, null tipo_processo, null codigo_fabrica,
       null desativar_controle_pc_produz, null permite_selecionar_op, null lote_abate_etiqueta_op_destino,
       null informar_qtde_pecas, null possui_etapas_producao, null localiza_op_said_prod_codbarra,
       null identifica_produto_produzir, null permite_alt_dt_impres_sd_prd, null id_layout_etq_entrada_desossa,
       null id_layout_pre_etq_erro, 1 imprime_etiqueta_erro, 7000 timeout_pesagem,
       null host_automatizacao, null port_automatizacao
  from dual
union
select l.id_linha_producao, l.codigo_empresa, l.descricao, l.codigo_almoxarifado_producao,
       l.fornecedor_esteira_automat, l.utiliza_esteira_automatizada, l.id_layout_pre_etq_produto,
       l.layout_pre_etq_quantidade, l.tipo_processo, l.codigo_fabrica,
       l.desativar_controle_pc_produz, l.permite_selecionar_op, l.lote_abate_etiqueta_op_destino,
       l.informar_qtde_pecas, l.possui_etapas_producao, l.localiza_op_said_prod_codbarra,
       l.identifica_produto_produzir, l.permite_alt_dt_impres_sd_prd, l.id_layout_etq_entrada_desossa,
       l.id_layout_pre_etq_erro, l.imprime_etiqueta_erro, l.timeout_pesagem,
       l.host_automatizacao, l.port_automatizacao
  from korva_pcp.linha_producao l
 where l.ativa = 1
   and l.utiliza_esteira_automatizada = 1
   and exists (select 1 from korva.empresas_permitidas ep
                where ep.codigo_empresa = l.codigo_empresa
                  and (ep.usuario is null or ep.usuario = trim(user)))
   and exists (select 1 from korva_pcp.usuario_linha_producao u
                where u.id_linha_producao = l.id_linha_producao
                  and u.usuario = trim(user))
 order by descricao
