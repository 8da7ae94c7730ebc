select /*PRG #8214*/
       l.id_linha_producao, l.codigo_empresa, l.descricao, l.codigo_almoxarifado_producao,
       l.fornecedor_esteira_automat, l.utiliza_esteira_automatizada, l.id_layout_pre_etq_produto,
       l.id_layout_pre_etq_quantidade, l.tipo_processo, l.codigo_fabrica,
       l.desativar_controle_pc_produz, l.permite_selecionar_op, l.lote_abate_etiqueta_op_destino,
       l.informar_qtde_pecas, l.possui_etapas_producao, l.localiza_op_said_prod_codbarra,
       l.identifica_produto_produzir, l.permite_alt_dt_impres_sd_prd, l.id_layout_etq_entrada_desossa,
       l.id_layout_pre_etq_erro, l.imprime_etiqueta_erro, l.timeout_pesagem,
       l.host_automatizacao, l.port_automatizacao
  from korva_pcp.linha_producao l
  join korva_fis.empresa e on e.codigo_empresa = l.codigo_empresa
 where l.id_linha_producao = :id_linha_producao
   and l.ativa = 1
   and l.utiliza_esteira_automatizada = 1
   and exists (select 1 from korva.empresas_permitidas ep
                where ep.codigo_empresa = e.codigo_empresa
                  and (ep.usuario is null or ep.usuario = trim(user)))
   and exists (select 1 from korva_pcp.usuario_linha_producao u
                where u.id_linha_producao = l.id_linha_producao
                  and u.usuario = trim(user))
