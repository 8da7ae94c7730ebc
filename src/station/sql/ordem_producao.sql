select /*PRG #8214*/
       t.id_tabela_pcp, t.id_tabela_pcp || ' - ' || t.descricao descricao, t.operacao,
       i.id_item_tabela_pcp, i.situacao, pr.codigo_produto, i.prioridade_producao,
       i.id_tabela_pcp id_tabela_pcp_item, m.codigo_almoxarifado,
       i.imprime_etiqueta_pallet, i.id_layout_etiqueta_pallet, i.quantidade_produzida_pallet,
       case when i.unidade_produzida_pallet = 'C' then 'Cx' else 'Kg' end unidade_produzida_pallet,
       nvl(i.enderecar_automaticamente, 0) enderecar_automaticamente, i.id_endereco_almoxarifado,
       i.pallet_distinto, da.exige_etiqueta_interna
  from korva_pcp.tabela_pcp t
  left join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
  -- the order's open items of the product; only the first one when the line does not let the
  -- operator choose
  left join korva_pcp.item_tabela_pcp i
         on i.id_tabela_pcp = t.id_tabela_pcp
        and nvl(i.situacao, 'A') <> 'C'
        and i.sequencial_produto in (select p1.sequencial_produto from korva_ven.produto p1
                                      where p1.codigo_produto = :codigo_produto)
        and (nvl(l.permite_selecionar_op, 0) = 1
             or not exists (select 1 from korva_pcp.item_tabela_pcp i2
                             where i2.id_tabela_pcp = i.id_tabela_pcp
                               and i2.sequencial_produto = i.sequencial_produto
                               and nvl(i2.situacao, 'A') <> 'C'
                               and (nvl(i2.prioridade_producao, 0) < nvl(i.prioridade_producao, 0)
                                    or (nvl(i2.prioridade_producao, 0) = nvl(i.prioridade_producao, 0)
                                        and i2.id_item_tabela_pcp < i.id_item_tabela_pcp))))
  left join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
  left join korva_mat.material m on m.codigo_material = pr.codigo_material
  left join korva_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda
  left join korva_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate
 where t.id_tabela_pcp in (select c.numero from korva.clausula_in c where c.chave = 9)
   and nvl(korva_pcp.pkg_linha_producao.visualizaOpTurno(t.id_tabela_pcp, t.id_linha_producao, 'I'), 1) = 1
 order by t.prioridade, i.prioridade_producao, i.id_item_tabela_pcp
