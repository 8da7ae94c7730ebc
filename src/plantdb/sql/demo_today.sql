-- Moves a demo plant to the current day: its orders, their start, the day's lot, sales orders,
-- the slaughter day and the unused pre-labels shift by the days passed since demo_day. Boxes and
-- journal rows already recorded keep their dates. Nothing changes in a plant without demo.

CREATE TEMP TABLE demo_shift AS
SELECT ifnull((SELECT CAST(julianday('now', 'localtime') - 2415018.5 AS INTEGER) - demo_day
                 FROM main.esteira_plantdb WHERE demo_day IS NOT NULL), 0) AS d;

UPDATE korva_pcp.tabela_pcp
   SET data_programacao = data_programacao + (SELECT d FROM demo_shift),
       data_criacao = data_criacao + (SELECT d FROM demo_shift)
 WHERE data_programacao IS NOT NULL;
UPDATE korva_pcp.historico_horas_tabela_pcp SET data_inicio = data_inicio + (SELECT d FROM demo_shift);
UPDATE korva_pcp.ordem_producao SET data_producao = data_producao + (SELECT d FROM demo_shift);
UPDATE korva_pcp.parametro_lote
   SET data_lote = data_lote + (SELECT d FROM demo_shift),
       numero_lote = CAST(strftime('%Y%j', data_lote + (SELECT d FROM demo_shift) + 2415018.5) AS INTEGER)
 WHERE id_parametro_lote = 1;
UPDATE korva_pcp.pre_etiqueta SET data_criacao = data_criacao + (SELECT d FROM demo_shift)
 WHERE id_lote_separacao IS NULL AND peso_liquido IS NULL;
UPDATE korva_ven.ordem_venda SET data_emissao = data_emissao + (SELECT d FROM demo_shift);
UPDATE korva_pec.ordem_compra_gado SET data_abate = data_abate + (SELECT d FROM demo_shift);
UPDATE korva_pec.lote_abate SET data_abate = data_abate + (SELECT d FROM demo_shift);
UPDATE korva_pec.carcaca_pesagem SET data_pesagem = data_pesagem + (SELECT d FROM demo_shift);
UPDATE korva_pec.pesagem_desossa SET data_pesagem = data_pesagem + (SELECT d FROM demo_shift);
UPDATE korva_pec.registro_abate SET data_abate = data_abate + (SELECT d FROM demo_shift);
UPDATE main.esteira_plantdb SET demo_day = demo_day + (SELECT d FROM demo_shift) WHERE demo_day IS NOT NULL;

DROP TABLE temp.demo_shift;
