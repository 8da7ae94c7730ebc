select /*PRG #8214*/
       d.utiliza_controle_peca
  from korva_pec.destino_abate d
 where d.mercado_interno = 1
   and d.tipo_destino = 'D'
 order by d.id_destino_abate
