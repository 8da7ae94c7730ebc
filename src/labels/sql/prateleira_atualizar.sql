declare
  v_cheia            number;
  v_ordem            number;
  v_item_prateleira  number;
  v_id_lote_entrada  number;
begin
  if :tipo_prateleira in ('P', 'A') then
    -- full when the last position (highest id) of some shelf number of the set holds a box
    select count(*)
      into v_cheia
      from korva_pcp.item_prateleira i
      join korva_pcp.prateleira pa on pa.id_prateleira = i.id_prateleira
     where ((:tipo_prateleira = 'P' and pa.sequencial_produto = :sequencial_produto)
         or (:tipo_prateleira = 'A' and pa.sequencial_produto is null))
       and i.id_lote_entrada is not null
       and i.id_item_prateleira in
           (select max(i2.id_item_prateleira)
              from korva_pcp.item_prateleira i2
              join korva_pcp.prateleira pa2 on pa2.id_prateleira = i2.id_prateleira
             where ((:tipo_prateleira = 'P' and pa2.sequencial_produto = :sequencial_produto)
                 or (:tipo_prateleira = 'A' and pa2.sequencial_produto is null))
             group by pa2.numero_prateleira);

    if v_cheia > 0 then
      -- fill a gap: the lowest free order of each shelf number, first by aisle and shelf number
      select i.id_item_prateleira
        into v_item_prateleira
        from korva_pcp.item_prateleira i
        join korva_pcp.prateleira pa on pa.id_prateleira = i.id_prateleira
       where ((:tipo_prateleira = 'P' and pa.sequencial_produto = :sequencial_produto)
           or (:tipo_prateleira = 'A' and pa.sequencial_produto is null))
         and i.id_lote_entrada is null
         and i.ordem =
             (select min(i2.ordem)
                from korva_pcp.item_prateleira i2
                join korva_pcp.prateleira pa2 on pa2.id_prateleira = i2.id_prateleira
               where ((:tipo_prateleira = 'P' and pa2.sequencial_produto = :sequencial_produto)
                   or (:tipo_prateleira = 'A' and pa2.sequencial_produto is null))
                 and pa2.numero_prateleira = pa.numero_prateleira
                 and i2.id_lote_entrada is null)
       order by pa.corredor, pa.numero_prateleira, i.id_item_prateleira
       fetch first 1 rows only;
    else
      -- continue after the highest occupied order of the set
      select nvl(max(i.ordem), 0) + 1
        into v_ordem
        from korva_pcp.item_prateleira i
        join korva_pcp.prateleira pa on pa.id_prateleira = i.id_prateleira
       where ((:tipo_prateleira = 'P' and pa.sequencial_produto = :sequencial_produto)
           or (:tipo_prateleira = 'A' and pa.sequencial_produto is null))
         and i.id_lote_entrada is not null;

      select i.id_item_prateleira
        into v_item_prateleira
        from korva_pcp.item_prateleira i
        join korva_pcp.prateleira pa on pa.id_prateleira = i.id_prateleira
       where ((:tipo_prateleira = 'P' and pa.sequencial_produto = :sequencial_produto)
           or (:tipo_prateleira = 'A' and pa.sequencial_produto is null))
         and i.id_lote_entrada is null
         and i.ordem = v_ordem
       order by decode(:tipo_prateleira, 'P', pa.corredor),
                decode(:tipo_prateleira, 'P', pa.numero_prateleira),
                i.id_item_prateleira
       fetch first 1 rows only;
    end if;

    -- raises TOO_MANY_ROWS when the number belongs to more than one box
    select id_lote_entrada
      into v_id_lote_entrada
      from korva_pcp.lote_entrada
     where numero_caixa = :numero_caixa;

    update korva_pcp.item_prateleira
       set id_lote_entrada = v_id_lote_entrada
     where id_item_prateleira = v_item_prateleira;

    commit;
  end if;
exception
  -- no free position (or no box with that number): nothing changes
  when no_data_found then
    null;
end;
