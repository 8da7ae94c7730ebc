declare
  v_id_lote_entrada     number;
  v_sequencial_produto  number;
  v_codigo_almoxarifado number;
  v_numero_caixa        varchar2(4000);
  v_data_producao       date;
  v_peso                number;
  v_tipo_movimento      number;
  v_especie_movimento   varchar2(4000);
begin
  select l.id_lote_entrada,
         l.sequencial_produto,
         nvl(l.codigo_almoxarifado, m.codigo_almoxarifado),
         l.numero_caixa,
         l.data_producao,
         l.peso,
         l.tipo_movimento,
         l.especie_movimento
    into v_id_lote_entrada,
         v_sequencial_produto,
         v_codigo_almoxarifado,
         v_numero_caixa,
         v_data_producao,
         v_peso,
         v_tipo_movimento,
         v_especie_movimento
    from korva_pcp.lote_entrada l
    join korva_ven.produto p on p.sequencial_produto = l.sequencial_produto
    join korva_mat.material m on p.codigo_material = m.codigo_material
   where l.id_lote_entrada = :id_lote_entrada;

  update KORVA_PCP.LOTE_ENTRADA
     set REPROCESSAMENTO = 1,
         CANCELADO = 1
   where ID_LOTE_ENTRADA = v_id_lote_entrada;

  korva_pcp.pkg_conta_corrente_lote.incluir(v_id_lote_entrada, null, null, null, null, null,
                                            v_sequencial_produto, v_codigo_almoxarifado, v_numero_caixa,
                                            v_data_producao, v_peso, v_id_lote_entrada, v_tipo_movimento,
                                            v_especie_movimento, null, 'S', 0);
exception
  -- no earlier box (with its product and material): nothing to retire
  when no_data_found then
    null;
end;
