select /*PRG #8214*/
       nvl(e.utiliza_embalagem_plastica, 0) utiliza_embalagem_plastica,
       nvl(e.peso_embalagem_plastica, 0) peso_embalagem_plastica,
       case when nvl(i.tara_ordem_producao, 0) <> 0 then i.tara_ordem_producao
            else nvl(e.peso_embalagem, 0) end peso_embalagem,
       nvl(i.tara_embalagem, 0) + nvl(i.tara_ordem_producao, 0) tara_embalagem_prg,
       nvl(i.tara_embalagem,
           korva_ven.peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 1, i.tara_ordem_producao)
           - case when nvl(i.tara_ordem_producao, 0) <> 0 then i.tara_ordem_producao
                  else nvl(e.peso_embalagem, 0) end) tara_embalagem,
       korva_ven.peso_bruto_produto(p.sequencial_produto, 0, :p_qtd_pc, 1, 0) tara_total
  from korva_ven.produto p
  left join korva_ven.embalagem e on e.id_embalagem = p.id_embalagem
  left join korva_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = :id_item_tabela_pcp
 where p.codigo_produto = :codigo_produto
