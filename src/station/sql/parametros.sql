select /*PRG #8214*/
       p.producao, p.reprocessamento, p.reclassificacao,
       p.miudos, p.desossa,
       p.hora_inicio_dia,
       to_char(sysdate, 'HH24:MI') hora_transacao,
       p.atualiza_tara_embalagem, p.informar_layout_reprocesso,
       p.impressao_automatica_producao, p.impressao_automatica_miudos, p.impressao_automatica_tendal,
       p.sql_carne_com_osso, p.utiliza_estocagem_producao, p.utiliza_estocagem_miudos,
       p.tipo_mov_industrializado, p.tara_carretilha, p.tara_gancheira,
       p.desmontar_pallet_ler_etq_exp,
       nvl((select pp.habilitado_ue from korva_pec.parametros pp
             where pp.codigo_empresa = p.codigo_empresa), 0) habilitado_ue,
       p.imprime_lote_abate_testeira, p.utiliza_controle_paradas, p.id_motivo_estorno,
       n.imprime_empresa,
       nvl(e.sif, 0) sif
  from korva_pcp.parametros p
  left join korva_pcp.parametro_numero_etiqueta n on n.codigo_empresa = p.codigo_empresa
  join korva_fis.empresa e on e.codigo_empresa = p.codigo_empresa
 where p.codigo_empresa = :codigo_empresa
