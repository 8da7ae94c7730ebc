-- Demo plant, schema KORVA_PCP: four automated lines (one per conveyor kind) and a slaughter
-- line, today's production orders, station parameters of the workstation "ESTEIRA-DEMO",
-- shelves and 6000 unused pre-labels.

CREATE TEMP TABLE IF NOT EXISTS demo_hoje AS
SELECT CAST(julianday('now', 'localtime') - 2415018.5 AS INTEGER) AS dia;

-- Line 1 reads a serial bar-code reader and weighs on the station's scale; lines 2 to 4 take
-- their boxes from the conveyor controllers. Process "D" (deboning) makes the boxes' origin "P".
INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
    codigo_fabrica, codigo_almoxarifado_producao, utiliza_esteira_automatizada, fornecedor_esteira_automat,
    host_automatizacao, port_automatizacao, timeout_pesagem, imprime_etiqueta_erro, id_layout_pre_etq_erro,
    desativar_controle_pc_produz, permite_selecionar_op) VALUES
    (1, 1, 'ESTEIRA 01 - LEITOR SERIAL E BALANÇA', 1, 'D', '12', 10, 1, NULL, NULL, NULL, 1500, 1, 3, 0, 0),
    (2, 1, 'ESTEIRA 02 - APLIPACK', 1, 'D', '12', 20, 1, 'Aplipack', '127.0.0.1', 9201, 1500, 1, 3, 0, 0),
    (3, 1, 'ESTEIRA 03 - TORFRESMA', 1, 'D', '12', 20, 1, 'Torfresma', NULL, 9202, 1500, 1, 3, 0, 0),
    (4, 1, 'ESTEIRA 04 - ASUAN', 1, 'D', '12', 20, 1, 'Asuan', NULL, NULL, 1500, 1, 3, 0, 0),
    (5, 1, 'ABATE - PESAGEM DE CARCAÇAS', 1, 'M', '12', 90, 0, NULL, NULL, NULL, 3000, 0, NULL, 0, 0);

INSERT INTO korva_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES
    (1, 'KORVA$ADMIN'), (2, 'KORVA$ADMIN'), (3, 'KORVA$ADMIN'), (4, 'KORVA$ADMIN');

-- Automatic output weighing: the station's process list (manual output weighing) stays empty.
INSERT INTO korva_pcp.processo (id_processo, descricao, pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta)
VALUES (1, 'EMBALAGEM', 'A', 'A', 'EMB', 1);
INSERT INTO korva_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, codigo_almoxarifado)
VALUES (1, 1, 1, 1, 10), (2, 2, 1, 1, 20), (3, 3, 1, 1, 20), (4, 4, 1, 1, 20);

INSERT INTO korva_pcp.parametros (codigo_empresa, id_tabela_pcp, producao, reprocessamento, reclassificacao,
    hora_inicio_dia, informar_layout_reprocesso, tara_carretilha, tara_gancheira, imprime_lote_abate_testeira,
    utiliza_controle_producao)
VALUES (1, NULL, 1, 2, 3, '00:00', 0, 0.5, 0.3, 0, 0);

INSERT INTO korva_pcp.parametros_produto_retorno (id_parametros_produto_retorno, codigo_empresa, sequencial_produto, tipo_peca_retorno)
VALUES (1, 1, 7, 'CAR');

-- Box numbers: eight digits of the sequence followed by the line's factory code (012).
INSERT INTO korva_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa)
VALUES (1, '00000000', 1);

INSERT INTO korva_pcp.turno (id_turno, codigo_empresa, descricao, hora_inicio, hora_fim) VALUES
    (1, 1, 'TURNO A', '05:00', '14:20'),
    (2, 1, 'TURNO B', '14:20', '23:40');

-- Today's lot: number = year and day of the year.
INSERT INTO korva_pcp.parametro_lote (id_parametro_lote, codigo_empresa, numero_lote, operacao_lote, descricao, data_lote)
SELECT 1, 1, CAST(strftime('%Y%j', 'now', 'localtime') AS INTEGER), 'PR', 'LOTE DE PRODUÇÃO DO DIA', dia FROM demo_hoje;

INSERT INTO korva_pcp.familia (id_familia, descricao) VALUES (1, 'DESOSSA BOVINA');
INSERT INTO korva_pcp.grupo (id_grupo, id_familia, descricao) VALUES (1, 1, 'CORTES DO TRASEIRO'), (2, 1, 'CORTES DO DIANTEIRO');
INSERT INTO korva_pcp.familia_materia_prima (id_familia_materia_prima, id_familia, codigo_material) VALUES (1, 1, 900);
INSERT INTO korva_pcp.grupo_materia_prima (id_grupo_materia_prima, id_grupo, sequencial_produto) VALUES (1, 1, 7), (2, 2, 7);

-- Production orders scheduled for today, one per automated line, plus a lower-priority second
-- order on line 1. Origin "P" matches the lines' process "D".
INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, data_programacao,
    prioridade, situacao, origem, operacao, id_familia, data_criacao, usuario_criacao)
SELECT id, 1, descricao, linha, dia, prioridade, 'A', 'P', 'P', 1, dia + 0.2, 'KORVA$ADMIN'
  FROM demo_hoje,
       (SELECT 1 AS id, 'CORTES RESFRIADOS - ESTEIRA 01' AS descricao, 1 AS linha, 1 AS prioridade
        UNION ALL SELECT 2, 'CORTES PARA EXPORTAÇÃO - ESTEIRA 02', 2, 1
        UNION ALL SELECT 3, 'CORTES CONGELADOS - ESTEIRA 03', 3, 1
        UNION ALL SELECT 4, 'CORTES CONGELADOS - ESTEIRA 04', 4, 1
        UNION ALL SELECT 5, 'PICANHA COMPLEMENTAR - ESTEIRA 01', 1, 2);

-- Items: plans in kg (unit "P") or boxes ("U"); net weight 10 to 30 kg and 1 to 40 pieces per box.
-- Item 22 goes to the EU destination (lots of 200 kg with samples), item 32 to China (one lot per
-- order, 500 kg). Product 2 prints with the register-and-field layout 2.
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
    prioridade_producao, quantidade_produzir, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas,
    limite_minimo_peso, limite_maximo_peso, dias_validade, id_parametro_lote, id_idioma, id_layout_exp,
    id_ordem_venda, fator_rastreabilidade_desossa) VALUES
    (11, 1, 1, 'A', 1, 5000, 0, 'P', 1, 40, 10, 30, 90, 1, 1, 1, 1, 1),
    (12, 1, 2, 'A', 2, 5000, 0, 'P', 1, 40, 10, 30, 90, 1, 1, 2, 1, 1),
    (13, 1, 3, 'A', 3, 5000, 0, 'P', 1, 40, 10, 30, 90, 1, 1, 1, 1, 1),
    (21, 2, 1, 'A', 1, 5000, 0, 'P', 1, 40, 10, 30, 90, 1, 1, 1, 1, 1),
    (22, 2, 4, 'A', 2, 2000, 0, 'P', 1, 40, 10, 30, 365, 1, 1, 1, 2, 1),
    (31, 3, 2, 'A', 1, 5000, 0, 'P', 1, 40, 10, 30, 90, 1, 1, 2, 1, 1),
    (32, 3, 5, 'A', 2, 500, 0, 'P', 1, 40, 10, 30, 365, 1, 1, 1, 3, 1),
    (41, 4, 3, 'A', 1, 5000, 0, 'P', 1, 40, 10, 30, 90, 1, 1, 1, 1, 1),
    (42, 4, 5, 'A', 2, 5000, 0, 'P', 1, 40, 10, 30, 365, 1, 1, 1, 1, 1),
    (43, 4, 6, 'A', 3, 300, 10, 'U', 1, 40, 10, 30, 365, 1, 1, 1, 1, 1),
    (51, 5, 1, 'A', 1, 1000, 0, 'P', 1, 40, 10, 30, 90, 1, 1, 1, 1, 1);

-- Every order was started this morning (production control).
INSERT INTO korva_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, data_inicio, situacao, usuario)
SELECT t.id_tabela_pcp, t.id_tabela_pcp, h.dia + 0.25, 'S', 'KORVA$ADMIN'
  FROM korva_pcp.tabela_pcp t, demo_hoje h;

-- The deboning of today's carcasses feeds order 1.
INSERT INTO korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, id_linha_producao, data_producao, situacao)
SELECT 1, 1, 1, dia, 'A' FROM demo_hoje;

-- 6000 unused pre-labels, 1500 per automated line, cycling over the line's products.
-- id_alfa is the 7-character code of the Aplipack reader.
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, codigo_empresa, id_linha_producao, sequencial_produto,
                                    data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote)
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5999),
     p(i, linha) AS (SELECT i, 1 + i / 1500 FROM n)
SELECT 100001 + i, printf('%07d', 100001 + i), 1, linha,
       CASE linha
           WHEN 1 THEN 1 + i % 3
           WHEN 2 THEN CASE i % 2 WHEN 0 THEN 1 ELSE 4 END
           WHEN 3 THEN CASE i % 2 WHEN 0 THEN 2 ELSE 5 END
           ELSE CASE i % 3 WHEN 0 THEN 3 WHEN 1 THEN 5 ELSE 6 END
       END,
       (SELECT dia FROM demo_hoje) + 0.2, 'N', 0, 0
  FROM p;

-- Shelves: two for product 1 (aisle 1) and two loose ones (aisle 2), 20 positions each.
INSERT INTO korva_pcp.prateleira (id_prateleira, numero_prateleira, corredor, sequencial_produto, descricao) VALUES
    (1, 1, 1, 1, 'PICANHA 1'),
    (2, 2, 1, 1, 'PICANHA 2'),
    (3, 1, 2, NULL, 'AVULSA 1'),
    (4, 2, 2, NULL, 'AVULSA 2');
INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada)
WITH RECURSIVE o(ordem) AS (SELECT 1 UNION ALL SELECT ordem + 1 FROM o WHERE ordem < 20)
SELECT pr.id_prateleira * 100 + o.ordem, pr.id_prateleira, o.ordem, NULL
  FROM korva_pcp.prateleira pr, o;

-- Scale models and the peripheral parameters of the demo workstations.
INSERT INTO korva_pcp.balanca (id_balanca, nome_modelo_balanca, fabricante, rotina) VALUES
    (1, 'GENÉRICA SERIAL', 'DEMO', 'G'),
    (2, 'GENÉRICA REDE', 'DEMO', 'G');

-- Scale frames "ST,0021500kg" + CR: stability character "S" at 1, weight in grams at 4..10
-- (three implied decimals). The reader sends 25-character codes ended by CR. PLC tags of the
-- Asuan line: Modbus registers on the PLC simulator (ready flag 10, data flag 11, data 100..131).
INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, balanca,
    sleep, caracter_estab, caracter_zerada, utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao,
    tamanho_string, numero_decimais, inicio_string, fim_string, posicoes_peso, posicoes_estab,
    quantidade_verificacao_peso, variacao_verificacao_peso, bits_segundos, bits_dados, bits_parada,
    paridade, controle_fluxo, intervalo_peso,
    porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor,
    bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, enviar_feedback_leitor_serial,
    ativa_leitor_2, utiliza_leitor_ph, usa_spool_impressao_etiqueta, terminal_sem_porta_serial, utiliza_rfid,
    porta_impressora_1, porta_impressora_2, resolucao_impressora_zebra,
    plc_comunicacao, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, plc_tag_write_item1) VALUES
    (1, 1, 'ESTEIRA-DEMO', 'GENÉRICA SERIAL',
     0, 'S', 'U', 1, 1, 7, 3, 0, 13, 4, 1, 0, 0, 9600, 8, 1, 'Nenhum', 'Nenhum', 0,
     'COM2', 'SERIAL', NULL, char(13), 9600, 8, 1, 'Nenhum', 'Nenhum', 0,
     0, 0, 0, 0, 0,
     '/tmp/esteira-demo-etiqueta.zpl', '/tmp/esteira-demo-etiqueta-2.zpl', '1',
     'MODBUS', '127.0.0.1:5020', '11', '100', '10'),
    (2, 1, 'ESTEIRA-DEMO-REDE', 'GENÉRICA REDE',
     0, 'S', 'U', 1, 1, 7, 3, 2, 0, 4, 1, 0, 0, 9600, 8, 1, 'Nenhum', 'Nenhum', 0,
     'COM2', 'SERIAL', NULL, char(13), 9600, 8, 1, 'Nenhum', 'Nenhum', 0,
     0, 0, 0, 0, 0,
     '/tmp/esteira-demo-etiqueta.zpl', '/tmp/esteira-demo-etiqueta-2.zpl', '1',
     'MODBUS', '127.0.0.1:5020', '11', '100', '10');

-- Default scale of each workstation: a serial scale on COM3, or a network scale on port 9401
-- whose frames start with STX (code 2) and are 12 characters long.
INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca,
    descricao_balanca, padrao, comunicacao, ip, ip_porta, detectar_porta_serial, tamanho_buffer,
    protocolo_captura_peso, forma_envio_peso, porta) VALUES
    (1, 1, 1, 'BALANÇA DA ESTEIRA 01', 1, 'S', NULL, NULL, 0, NULL, 0, 0, 'COM3'),
    (2, 2, 2, 'BALANÇA DE REDE DA ESTEIRA 01', 1, 'I', '127.0.0.1', 9401, 0, 12, 0, 0, NULL);

UPDATE korva_pcp.esteira_sequence SET value = 106000 WHERE name = 'sq_pre_etiqueta';
UPDATE korva_pcp.esteira_sequence SET value = 5 WHERE name IN ('sq_tabela_pcp', 'sq_historico_horas_tabela_pcp');
UPDATE korva_pcp.esteira_sequence SET value = 51 WHERE name = 'sq_item_tabela_pcp';

-- Lots with samples on line 1, kept apart from its default boxes: order 5 also makes product 4
-- for the EU destination (lots of 200 kg, first box and one random box sampled), read from
-- twenty pre-labels of their own, 109001 to 109020.
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
    prioridade_producao, quantidade_produzir, tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas,
    limite_minimo_peso, limite_maximo_peso, dias_validade, id_parametro_lote, id_idioma, id_layout_exp,
    id_ordem_venda, fator_rastreabilidade_desossa) VALUES
    (52, 5, 4, 'A', 2, 2000, 0, 'P', 1, 40, 10, 30, 365, 1, 1, 1, 2, 1);
INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, codigo_empresa, id_linha_producao, sequencial_produto,
                                    data_criacao, amostra, amostra_automatica, ultima_etiqueta_lote)
WITH RECURSIVE n(i) AS (SELECT 109001 UNION ALL SELECT i + 1 FROM n WHERE i < 109020)
SELECT i, printf('%07d', i), 1, 1, 4, (SELECT dia FROM demo_hoje) + 0.2, 'N', 0, 0 FROM n;
UPDATE korva_pcp.esteira_sequence SET value = 52 WHERE name = 'sq_item_tabela_pcp' AND value < 52;
UPDATE korva_pcp.esteira_sequence SET value = 109020 WHERE name = 'sq_pre_etiqueta' AND value < 109020;

UPDATE main.esteira_plantdb SET demo_day = (SELECT dia FROM demo_hoje);

DROP TABLE temp.demo_hoje;
