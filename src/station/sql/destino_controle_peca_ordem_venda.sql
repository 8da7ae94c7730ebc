select /*PRG #8214*/
       d.utiliza_controle_peca
  from korva_ven.ordem_venda ov
  join korva_pec.destino_abate d on d.id_destino_abate = ov.id_destino_abate
 where ov.id_ordem_venda = :id_ordem_venda
