-- Demo plant, schema KORVA_PEC: destinations (plain, lots with sampling, lots per order) and one
-- slaughter day (today) with its carcasses and slaughter register.

INSERT INTO korva_pec.parametros (codigo_empresa, habilitado_ue) VALUES (1, 0);

-- tempo_parada_lote in days: 1/24 is one hour.
INSERT INTO korva_pec.destino_abate (id_destino_abate, sigla, descricao, mercado_interno, tipo_destino,
    modelo_rastreabilidade, utiliza_controle_peca, exige_etiqueta_interna, utiliza_separacao_lote,
    qtde_maxima_kg_lote, formatacao_lote, tempo_parada_lote, controle_lote_por_op, programado_op,
    utiliza_coleta_lote, coleta_primeira_caixa_lote, coleta_ultima_caixa_lote,
    coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote) VALUES
    (1, 'MI', 'MERCADO INTERNO', 1, 'D', 'N', 0, 0, 0, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0),
    (2, 'UE', 'UNIÃO EUROPEIA', 0, 'E', 'S', 0, 0, 1, 200, 'DDMMAA-PPPPPP-SSS', 1.0 / 24, 0, 0, 1, 1, 0, 1, 1),
    (3, 'CHN', 'CHINA', 0, 'E', 'B', 0, 0, 1, 500, 'AAJJJ-PPPPPP-SS', 1, 1, 1, 0, 0, 0, 0, 0);

INSERT INTO korva_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate, fornecedor, quantidade_animais)
VALUES (1, 1, CAST(julianday('now', 'localtime') - 2415018.5 AS INTEGER), 'FAZENDA BOA VISTA', 20);

INSERT INTO korva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, numero_lote, data_abate, quantidade_pecas)
VALUES (1, 1, 1, 1, CAST(julianday('now', 'localtime') - 2415018.5 AS INTEGER), 40);

-- Twenty animals, two sides each, weighed on the slaughter line (line 5) this morning.
INSERT INTO korva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate, id_linha_producao, sequencia, banda, peso, data_pesagem)
WITH RECURSIVE lado(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM lado WHERE n < 40)
SELECT n, 1, 5, (n + 1) / 2, 2 - n % 2, 118 + (n * 7) % 15,
       CAST(julianday('now', 'localtime') - 2415018.5 AS INTEGER) + 0.25 + n / 1440.0
  FROM lado;

-- One classification per side; badge = animal number and side letter ("0001A", "0001B", ...).
INSERT INTO korva_pec.registro_abate (id_registro_abate, cracha, data_abate, codigo_empresa, id_carcaca_pesagem,
                                      resultado_classificacao, imprimiu, segunda_via)
SELECT c.id_carcaca_pesagem,
       printf('%04d%s', c.sequencia, CASE c.banda WHEN 1 THEN 'A' ELSE 'B' END),
       CAST(julianday('now', 'localtime') - 2415018.5 AS INTEGER), 1, c.id_carcaca_pesagem,
       CASE WHEN c.sequencia % 5 = 0 THEN 'NR' ELSE 'EX' END, 0, 0
  FROM korva_pec.carcaca_pesagem c;

UPDATE korva_pec.esteira_sequence SET value = 40 WHERE name IN ('sq_registro_abate', 'sq_carcaca_pesagem');

-- Piece control: boxes for the domestic market may not hold more pieces than the heads deboned
-- for their order allow. Each order of the automated lines is fed by a deboning production order
-- with 4500 half carcasses weighed this morning, enough for every pre-label of its line at three
-- pieces a box (factor 1 on every item).
UPDATE korva_pec.destino_abate SET utiliza_controle_peca = 1 WHERE id_destino_abate = 1;
-- (The orders' production plans are made later, with korva_pcp: their lines are given here.)
INSERT INTO korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_linha_producao, data_producao, situacao)
SELECT 100 + p.tabela, p.tabela, p.linha, CAST(julianday('now', 'localtime') - 2415018.5 AS INTEGER), 'A'
  FROM (SELECT 2 AS tabela, 2 AS linha UNION ALL SELECT 3, 3 UNION ALL SELECT 4, 4 UNION ALL SELECT 5, 1) p;
INSERT INTO korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso, data_pesagem)
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4499),
     op(id) AS (SELECT 1 UNION ALL SELECT 102 UNION ALL SELECT 103 UNION ALL SELECT 104 UNION ALL SELECT 105)
SELECT (CASE op.id WHEN 1 THEN 0 ELSE op.id - 101 END) * 4500 + n.i + 1, op.id, 7, 118 + (n.i * 7) % 15,
       CAST(julianday('now', 'localtime') - 2415018.5 AS INTEGER) + 0.25 + n.i / 14400.0
  FROM op, n;
UPDATE korva_pec.esteira_sequence SET value = 22500 WHERE name = 'sq_pesagem_desossa';
