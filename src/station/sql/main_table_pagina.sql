-- The day's bounds and the missing pre-label are compared off their indexes ("+ 0"): the rows are
-- read newest first by the record id, so a batch of the newest rows needs no sort of the whole day.
select /*PRG #8214*/
       pa.id_producao_automatica,
       to_char(pa.id_pre_etiqueta) id_pre_etiqueta,
       pa.id_linha_producao,
       pa.data_criacao,
       pa.mensagem_erro mensagem,
       le.data_etiqueta,
       nvl(le.id_tabela_pcp, pa.id_tabela_pcp) op,
       le.numero_caixa,
       le.peso + decode(nvl(p.tara_producao, 0), 0, le.tara_total, p.tara_producao) peso,
       decode(nvl(p.tara_producao, 0), 0, le.tara_total, p.tara_producao) tara,
       nvl(le.peso, pe.peso_liquido) peso_liquido,
       p.codigo_produto,
       p.descricao descproduto,
       le.quantidade qtd_pecas
  from korva_pcp.producao_automatica pa
  join korva_pcp.pre_etiqueta pe on pe.id_pre_etiqueta = pa.id_pre_etiqueta
  join korva_ven.produto p on p.sequencial_produto = pe.sequencial_produto
  left join korva_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada
 where pa.data_criacao + 0 >= trunc(:data_criacao)
   and pa.data_criacao + 0 < trunc(:data_criacao) + 1
   and (:id_linha_producao = 0 or pa.id_linha_producao = :id_linha_producao)
   and pa.origem_automatica = 1
   and (:abaixo_de is null or pa.id_producao_automatica < :abaixo_de)
union all
select pa.id_producao_automatica,
       null,
       pa.id_linha_producao,
       pa.data_criacao,
       pa.mensagem_erro,
       null, null, null, null, null, null, null, null, null
  from korva_pcp.producao_automatica pa
 where pa.id_pre_etiqueta + 0 is null
   and (:abaixo_de is null or pa.id_producao_automatica < :abaixo_de)
   and pa.data_criacao + 0 >= trunc(:data_criacao)
   and pa.data_criacao + 0 < trunc(:data_criacao) + 1
   and (:id_linha_producao = 0 or pa.id_linha_producao = :id_linha_producao)
 order by 1 desc
 fetch first :linhas rows only
