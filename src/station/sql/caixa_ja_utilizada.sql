select /*PRG #8214*/ pa.id_lote_entrada
  from korva_pcp.producao_automatica pa
 where pa.id_pre_etiqueta = :id_pre_etiqueta
   and pa.id_lote_entrada is not null
   and exists (select 1
                 from korva_pcp.lote_entrada le
                where le.id_lote_entrada = pa.id_lote_entrada)
