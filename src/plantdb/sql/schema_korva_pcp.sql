-- Schema KORVA_PCP: production lines, orders, boxes, lots, shelves, station parameters.

CREATE TABLE esteira_sequence (
    name      TEXT PRIMARY KEY,
    value     INTEGER NOT NULL,
    increment INTEGER NOT NULL DEFAULT 1
);
INSERT INTO esteira_sequence (name, value) VALUES
    ('sq_numero_caixa', 0),
    ('sq_lote_entrada', 0),
    ('sq_producao_automatica', 0),
    ('sq_lote_separacao', 0),
    ('sq_lote_entrada_lote_abate', 0),
    ('sq_conta_corrente_lote', 0),
    ('sq_pre_etiqueta', 0),
    ('sq_tabela_pcp', 0),
    ('sq_item_tabela_pcp', 0),
    ('sq_etiqueta_interna', 0),
    ('sq_historico_horas_tabela_pcp', 0),
    ('sq_segunda_via', 0);

------------------------------------------------------------------------------------------------
-- Lines, processes and plant parameters
------------------------------------------------------------------------------------------------

-- Production lines. fornecedor_esteira_automat: "Asuan", "Torfresma", "Aplipack" or null (serial
-- reader and scale); timeout_pesagem in milliseconds; host/port of the conveyor controller.
CREATE TABLE linha_producao (
    id_linha_producao              NUMBER NOT NULL PRIMARY KEY,
    codigo_empresa                 NUMBER,
    descricao                      VARCHAR2(60),
    ativa                          NUMBER(1) DEFAULT 1,
    tipo_processo                  VARCHAR2(2),
    codigo_fabrica                 VARCHAR2(10),
    codigo_almoxarifado_producao   NUMBER,
    utiliza_esteira_automatizada   NUMBER(1) DEFAULT 0,
    fornecedor_esteira_automat     VARCHAR2(30),
    host_automatizacao             VARCHAR2(100),
    port_automatizacao             NUMBER,
    timeout_pesagem                NUMBER DEFAULT 3000,
    imprime_etiqueta_erro          NUMBER(1) DEFAULT 0,
    id_layout_pre_etq_erro         NUMBER,
    id_layout_pre_etq_produto      NUMBER,
    id_layout_pre_etq_quantidade   NUMBER,
    layout_pre_etq_quantidade      NUMBER,
    id_layout_etq_entrada_desossa  NUMBER,
    desativar_controle_pc_produz   NUMBER(1) DEFAULT 0,
    permite_selecionar_op          NUMBER(1) DEFAULT 0,
    lote_abate_etiqueta_op_destino NUMBER(1) DEFAULT 0,
    informar_qtde_pecas            NUMBER(1) DEFAULT 0,
    possui_etapas_producao         NUMBER(1) DEFAULT 0,
    localiza_op_said_prod_codbarra NUMBER(1) DEFAULT 0,
    identifica_produto_produzir    NUMBER(1) DEFAULT 0,
    permite_alt_dt_impres_sd_prd   NUMBER(1) DEFAULT 0
);

-- Database users allowed to run each line.
CREATE TABLE usuario_linha_producao (
    id_usuario_linha_producao INTEGER PRIMARY KEY,
    id_linha_producao         NUMBER NOT NULL,
    usuario                   VARCHAR2(30) NOT NULL
);
CREATE INDEX usuario_linha_producao_linha ON usuario_linha_producao (id_linha_producao, usuario);

-- Production processes; pesagem_entrada / pesagem_saida: "A" automatic, "M" manual.
CREATE TABLE processo (
    id_processo       NUMBER NOT NULL PRIMARY KEY,
    descricao         VARCHAR2(60),
    pesagem_entrada   VARCHAR2(1) DEFAULT 'A',
    pesagem_saida     VARCHAR2(1) DEFAULT 'A',
    agrupar           VARCHAR2(20),
    imprimir_etiqueta NUMBER(1) DEFAULT 1,
    ativo             NUMBER(1) DEFAULT 1
);

-- Processes of a line in their order.
CREATE TABLE linha_producao_processo (
    id_linha_producao_processo NUMBER NOT NULL PRIMARY KEY,
    id_linha_producao          NUMBER NOT NULL,
    id_processo                NUMBER NOT NULL,
    sequencia                  NUMBER DEFAULT 1,
    codigo_almoxarifado        NUMBER
);
CREATE INDEX linha_producao_processo_linha ON linha_producao_processo (id_linha_producao, sequencia);

-- Production parameters of a company: movement types (producao, reprocessamento, ...), the
-- default order (id_tabela_pcp), start of the production day ("HH24:MI"), tares.
CREATE TABLE parametros (
    codigo_empresa                NUMBER NOT NULL PRIMARY KEY,
    id_tabela_pcp                 NUMBER,
    producao                      NUMBER,
    reprocessamento               NUMBER,
    reclassificacao               NUMBER,
    miudos                        NUMBER,
    desossa                       NUMBER,
    tipo_mov_industrializado      NUMBER,
    hora_inicio_dia               VARCHAR2(5),
    atualiza_tara_embalagem       NUMBER(1) DEFAULT 0,
    informar_layout_reprocesso    NUMBER(1) DEFAULT 0,
    impressao_automatica_producao NUMBER(1) DEFAULT 0,
    impressao_automatica_miudos   NUMBER(1) DEFAULT 0,
    impressao_automatica_tendal   NUMBER(1) DEFAULT 0,
    sql_carne_com_osso            VARCHAR2(4000),
    utiliza_estocagem_producao    NUMBER(1) DEFAULT 0,
    utiliza_estocagem_miudos      NUMBER(1) DEFAULT 0,
    tara_carretilha               NUMBER DEFAULT 0,
    tara_gancheira                NUMBER DEFAULT 0,
    desmontar_pallet_ler_etq_exp  NUMBER(1) DEFAULT 0,
    imprime_lote_abate_testeira   NUMBER(1) DEFAULT 0,
    utiliza_controle_paradas      NUMBER(1) DEFAULT 0,
    utiliza_controle_producao     NUMBER(1) DEFAULT 0,
    id_motivo_estorno             NUMBER
);

-- Piece types whose deboning weighings can return to stock, per company and product.
CREATE TABLE parametros_produto_retorno (
    id_parametros_produto_retorno NUMBER NOT NULL PRIMARY KEY,
    codigo_empresa                NUMBER,
    sequencial_produto            NUMBER,
    tipo_peca_retorno             VARCHAR2(10)
);

-- Box numbering of a company: picture mask of the running part, factory code appended when
-- imprime_empresa = 1.
CREATE TABLE parametro_numero_etiqueta (
    codigo_empresa       NUMBER NOT NULL PRIMARY KEY,
    formato_numero_caixa VARCHAR2(20),
    imprime_empresa      NUMBER(1) DEFAULT 0
);

-- Work shifts; an order with a shift is shown only during it (visualizaOpTurno).
CREATE TABLE turno (
    id_turno       NUMBER NOT NULL PRIMARY KEY,
    codigo_empresa NUMBER,
    descricao      VARCHAR2(60),
    hora_inicio    VARCHAR2(5),
    hora_fim       VARCHAR2(5)
);

-- Lot parameters of order items: lot number and operation ("RP", "RC", ...).
CREATE TABLE parametro_lote (
    id_parametro_lote NUMBER NOT NULL PRIMARY KEY,
    codigo_empresa    NUMBER,
    numero_lote       NUMBER,
    operacao_lote     VARCHAR2(2),
    descricao         VARCHAR2(60),
    data_lote         DATE
);
CREATE INDEX parametro_lote_numero ON parametro_lote (numero_lote);

------------------------------------------------------------------------------------------------
-- Production orders
------------------------------------------------------------------------------------------------

-- Production orders ("OP") of a line; data_programacao null makes a generic order.
CREATE TABLE tabela_pcp (
    id_tabela_pcp        NUMBER NOT NULL PRIMARY KEY,
    codigo_empresa       NUMBER,
    descricao            VARCHAR2(100),
    id_linha_producao    NUMBER,
    data_programacao     DATE,
    prioridade           NUMBER DEFAULT 0,
    situacao             VARCHAR2(1) DEFAULT 'A',
    origem               VARCHAR2(2),
    operacao             VARCHAR2(2),
    id_ordem_venda       NUMBER,
    id_familia           NUMBER,
    id_turno             NUMBER,
    data_criacao         DATE,
    usuario_criacao      VARCHAR2(30),
    data_encerramento    DATE,
    usuario_encerramento VARCHAR2(30)
);
CREATE INDEX tabela_pcp_programacao ON tabela_pcp (data_programacao, id_linha_producao);

-- Items of an order: product, plan (quantidade_produzir in the item's unit, "U" units or kg),
-- limits, dates, layout and tares. situacao "A" open, "P" paused, "C" concluded.
CREATE TABLE item_tabela_pcp (
    id_item_tabela_pcp            NUMBER NOT NULL PRIMARY KEY,
    id_tabela_pcp                 NUMBER NOT NULL,
    sequencial_produto            NUMBER,
    situacao                      VARCHAR2(1) DEFAULT 'A',
    prioridade_producao           NUMBER DEFAULT 0,
    id_processo                   NUMBER,
    quantidade_produzir           NUMBER DEFAULT 0,
    tolerancia                    NUMBER DEFAULT 0,
    quantidade_produzida          NUMBER DEFAULT 0,
    tipo_unidade_medida           VARCHAR2(1),
    qtd_minima_pecas              NUMBER,
    qtd_maxima_pecas              NUMBER,
    limite_minimo_peso            NUMBER,
    limite_maximo_peso            NUMBER,
    dias_validade                 NUMBER,
    id_parametro_lote             NUMBER,
    id_idioma                     NUMBER,
    id_layout_exp                 NUMBER,
    id_layout_exp_reprocesso      NUMBER,
    id_ordem_venda                NUMBER,
    sequencial_pedido             NUMBER,
    data_producao                 DATE,
    data_etiqueta                 DATE,
    data_abate                    DATE,
    sexo                          VARCHAR2(1),
    tara_embalagem                NUMBER,
    tara_ordem_producao           NUMBER,
    fator_rastreabilidade_desossa NUMBER,
    imprime_etiqueta_pallet       NUMBER(1) DEFAULT 0,
    id_layout_etiqueta_pallet     NUMBER,
    quantidade_produzida_pallet   NUMBER,
    unidade_produzida_pallet      VARCHAR2(1),
    enderecar_automaticamente     NUMBER(1),
    id_endereco_almoxarifado      NUMBER,
    pallet_distinto               NUMBER(1) DEFAULT 0
);
CREATE INDEX item_tabela_pcp_ordem ON item_tabela_pcp (id_tabela_pcp, sequencial_produto);

-- Hour history of an order under production control: situacao "S" running, "A" open and
-- paused, "F" finished; the newest row gives the order's state.
CREATE TABLE historico_horas_tabela_pcp (
    id_historico_horas_tabela_pcp NUMBER NOT NULL PRIMARY KEY,
    id_tabela_pcp                 NUMBER NOT NULL,
    data_inicio                   DATE,
    data_fim                      DATE,
    situacao                      VARCHAR2(1),
    usuario                       VARCHAR2(30)
);
CREATE INDEX historico_horas_tabela_pcp_op ON historico_horas_tabela_pcp (id_tabela_pcp);

-- Production orders of the slaughter and deboning floors that feed an order.
CREATE TABLE ordem_producao (
    id_ordem_producao NUMBER NOT NULL PRIMARY KEY,
    id_tabela_pcp     NUMBER,
    id_linha_producao NUMBER,
    data_producao     DATE,
    situacao          VARCHAR2(1) DEFAULT 'A'
);
CREATE INDEX ordem_producao_tabela ON ordem_producao (id_tabela_pcp);

-- Product groups, families and the raw materials behind them (yield and traceability).
CREATE TABLE familia (
    id_familia NUMBER NOT NULL PRIMARY KEY,
    descricao  VARCHAR2(60)
);

CREATE TABLE grupo (
    id_grupo   NUMBER NOT NULL PRIMARY KEY,
    id_familia NUMBER,
    descricao  VARCHAR2(60)
);

CREATE TABLE familia_materia_prima (
    id_familia_materia_prima NUMBER NOT NULL PRIMARY KEY,
    id_familia               NUMBER,
    codigo_material          NUMBER
);

-- Groups whose boxes count into a product's composition (traceable pieces).
CREATE TABLE familia_composicao_produto (
    id_familia_composicao_produto NUMBER NOT NULL PRIMARY KEY,
    sequencial_produto            NUMBER,
    id_grupo                      NUMBER
);

-- Raw-material products of a group (deboning weighings that count as heads in).
CREATE TABLE grupo_materia_prima (
    id_grupo_materia_prima NUMBER NOT NULL PRIMARY KEY,
    id_grupo               NUMBER,
    sequencial_produto     NUMBER
);

-- Traced items of a raw-material reception.
CREATE TABLE recepcao_item_rastreado (
    id_recepcao_item_rastreado NUMBER NOT NULL PRIMARY KEY,
    id_recepcao_produto        NUMBER,
    sequencial_produto         NUMBER,
    ignorar_recepcao           NUMBER(1) DEFAULT 0,
    lote                       VARCHAR2(30),
    data_producao              DATE,
    data_validade              DATE,
    peso                       NUMBER DEFAULT 0
);

------------------------------------------------------------------------------------------------
-- Pre-labels, lots, boxes and the station journal
------------------------------------------------------------------------------------------------

-- Pre-printed labels that identify a box on the conveyor (id_alfa: the short code of the
-- Aplipack reader), with the weighing and lot data written when the box passes.
CREATE TABLE pre_etiqueta (
    id_pre_etiqueta        NUMBER NOT NULL PRIMARY KEY,
    id_alfa                VARCHAR2(20),
    codigo_empresa         NUMBER,
    id_linha_producao      NUMBER,
    sequencial_produto     NUMBER,
    data_criacao           DATE,
    amostra                VARCHAR2(1) DEFAULT 'N',
    data_coleta_amostra    DATE,
    amostra_automatica     NUMBER(1) DEFAULT 0,
    user_separacao_amostra VARCHAR2(30),
    data_separacao_amostra DATE,
    peso_liquido           NUMBER,
    tara                   NUMBER,
    pecas                  NUMBER,
    id_lote_separacao      NUMBER,
    sequencia_etiqueta     NUMBER,
    ultima_etiqueta_lote   NUMBER(1) DEFAULT 0,
    id_tabela_pcp          NUMBER
);
CREATE INDEX pre_etiqueta_alfa ON pre_etiqueta (id_alfa);
CREATE INDEX pre_etiqueta_lote ON pre_etiqueta (id_lote_separacao);
-- The day's pre-labels that went into a lot, without the day's unused ones.
CREATE INDEX pre_etiqueta_dia_lote ON pre_etiqueta (data_criacao) WHERE id_lote_separacao IS NOT NULL;

-- Separation lots of a product and day; situacao "A" open, "F" closed.
CREATE TABLE lote_separacao (
    id_lote_separacao  NUMBER NOT NULL PRIMARY KEY,
    codigo_empresa     NUMBER,
    data_lote          DATE,
    sequencial_produto NUMBER,
    sequencia_lote     NUMBER,
    peso_limite_lote   NUMBER DEFAULT 0,
    peso_produzido     NUMBER DEFAULT 0,
    total_amostras     NUMBER DEFAULT 0,
    situacao           VARCHAR2(1) DEFAULT 'A'
);
CREATE INDEX lote_separacao_dia ON lote_separacao (data_lote, sequencial_produto);

-- Box records: the stock entry of one produced box (weights in kg, dates, order, origin).
CREATE TABLE lote_entrada (
    id_lote_entrada           NUMBER NOT NULL PRIMARY KEY,
    numero_caixa              VARCHAR2(30),
    data_producao             DATE,
    sequencial_produto        NUMBER,
    peso                      NUMBER DEFAULT 0,
    quantidade                NUMBER DEFAULT 0,
    tipo_movimento            NUMBER,
    especie_movimento         VARCHAR2(5),
    data_validade             DATE,
    data_impressa             DATE,
    data_etiqueta             DATE,
    data_abate                DATE,
    data_congelamento         DATE,
    tipo_embalagem            NUMBER,
    tara_total                NUMBER DEFAULT 0,
    tara_embalagem            NUMBER DEFAULT 0,
    tara_caixa                NUMBER DEFAULT 0,
    estorno                   NUMBER(1) DEFAULT 0,
    segunda_via               NUMBER(1) DEFAULT 0,
    reprocessamento           NUMBER(1) DEFAULT 0,
    reimpressao               NUMBER(1) DEFAULT 0,
    producao                  NUMBER(1) DEFAULT 0,
    liberado                  NUMBER(1) DEFAULT 0,
    cancelado                 NUMBER(1) DEFAULT 0,
    codigo_almoxarifado       NUMBER,
    usuario_criacao           VARCHAR2(30),
    id_idioma                 NUMBER,
    sexo                      VARCHAR2(1),
    origem                    VARCHAR2(2),
    nome_terminal             VARCHAR2(60),
    codigo_sif                VARCHAR2(20),
    id_tabela_pcp             NUMBER,
    id_item_tabela_pcp        NUMBER,
    id_parametro_lote         NUMBER,
    id_linha_producao         NUMBER,
    id_ordem_venda            NUMBER,
    sequencial_pedido         NUMBER,
    id_local_producao         NUMBER,
    id_pallet                 NUMBER,
    id_processo               NUMBER,
    agruparprocesso           VARCHAR2(20),
    utiliza_processo_producao NUMBER(1) DEFAULT 0,
    peso_padrao_real          NUMBER,
    peso_recipiente           NUMBER DEFAULT 0,
    qtde_vara                 NUMBER DEFAULT 0,
    tara_total_vara           NUMBER DEFAULT 0,
    id_recipiente_industrial  NUMBER,
    id_lote_anterior          NUMBER,
    id_recepcao_origem        NUMBER,
    id_rastreio_origem        NUMBER,
    id_item_recepcao_produto  NUMBER,
    id_item_lote_devolucao    NUMBER
);
CREATE INDEX lote_entrada_numero_caixa ON lote_entrada (numero_caixa);
CREATE INDEX lote_entrada_item ON lote_entrada (id_item_tabela_pcp);
CREATE INDEX lote_entrada_ordem ON lote_entrada (id_tabela_pcp, sequencial_produto, id_item_tabela_pcp, quantidade);
CREATE INDEX lote_entrada_rastreio ON lote_entrada (id_rastreio_origem);

-- Boxes deleted while a label was being cancelled (pkg_lote_entrada.v_cancelando_impressao set),
-- with the reason kept in pkg_lote_entrada.v_motivo_nao_impressao. Written by a TEMP trigger that
-- each connection of the plant database installs, because the package variables live in the
-- connection; plain sqlite3 sessions can still delete boxes.
CREATE TABLE lote_entrada_cancelamento (
    id_lote_entrada_cancelamento INTEGER PRIMARY KEY,
    id_lote_entrada              NUMBER,
    numero_caixa                 VARCHAR2(30),
    sequencial_produto           NUMBER,
    peso                         NUMBER,
    id_tabela_pcp                NUMBER,
    id_item_tabela_pcp           NUMBER,
    id_linha_producao            NUMBER,
    nome_terminal                VARCHAR2(60),
    motivo                       VARCHAR2(4000),
    data_cancelamento            DATE DEFAULT (julianday('now', 'localtime') - 2415018.5)
);
CREATE INDEX lote_entrada_cancelamento_lote ON lote_entrada_cancelamento (id_lote_entrada);


-- Station journal: one row per box the station handled (good box or error text).
CREATE TABLE producao_automatica (
    id_producao_automatica NUMBER NOT NULL PRIMARY KEY,
    id_linha_producao      NUMBER,
    id_pre_etiqueta        NUMBER,
    id_lote_entrada        NUMBER,
    id_tabela_pcp          NUMBER,
    data_producao          DATE,
    data_criacao           DATE,
    usuario_criacao        VARCHAR2(30),
    string_plc             VARCHAR2(200),
    mensagem_erro          VARCHAR2(4000),
    origem_automatica      NUMBER(1) DEFAULT 1
);
CREATE INDEX producao_automatica_pre_etiqueta ON producao_automatica (id_pre_etiqueta);
CREATE INDEX producao_automatica_dia_linha ON producao_automatica (data_criacao, id_linha_producao);

-- Lot account of boxes (stock movements per box); entrada_saida "E" or "S".
CREATE TABLE conta_corrente_lote (
    id_conta_corrente_lote NUMBER NOT NULL PRIMARY KEY,
    id_lote_entrada        NUMBER,
    id_lote_saida          NUMBER,
    id_nota_fiscal         NUMBER,
    id_ordem_venda         NUMBER,
    sequencial_pedido      NUMBER,
    id_transferencia       NUMBER,
    sequencial_produto     NUMBER,
    codigo_almoxarifado    NUMBER,
    numero_caixa           VARCHAR2(30),
    data_movimento         DATE,
    peso                   NUMBER DEFAULT 0,
    id_documento           NUMBER,
    tipo_movimento         NUMBER,
    especie_movimento      VARCHAR2(5),
    observacao             VARCHAR2(400),
    entrada_saida          VARCHAR2(1),
    estorno                NUMBER(1) DEFAULT 0,
    data_criacao           DATE,
    usuario_criacao        VARCHAR2(30)
);
CREATE INDEX conta_corrente_lote_lote ON conta_corrente_lote (id_lote_entrada, data_criacao);

-- Second-copy history of box labels.
CREATE TABLE segunda_via (
    id_segunda_via        INTEGER PRIMARY KEY,
    id_lote_entrada       NUMBER,
    id_motivo_segunda_via NUMBER,
    estacao               VARCHAR2(60),
    data_criacao          DATE DEFAULT (julianday('now', 'localtime') - 2415018.5)
);

-- Internal labels linked to the box that carries them.
CREATE TABLE etiqueta_interna (
    id_etiqueta_interna NUMBER NOT NULL PRIMARY KEY,
    id_lote_entrada     NUMBER,
    sequencial_produto  NUMBER,
    codigo_barras       VARCHAR2(100),
    quantidade          NUMBER DEFAULT 1,
    data_criacao        DATE
);

-- Pieces of a box that came from each slaughter lot.
CREATE TABLE lote_entrada_lote_abate (
    id_lote_entrada_lote_abate NUMBER NOT NULL PRIMARY KEY,
    id_lote_entrada            NUMBER,
    id_lote_abate              NUMBER,
    quantidade_peca            NUMBER DEFAULT 0
);
CREATE INDEX lote_entrada_lote_abate_lote ON lote_entrada_lote_abate (id_lote_entrada, id_lote_abate);

-- Shelves: per product (sequencial_produto set) or loose (null), and their positions.
CREATE TABLE prateleira (
    id_prateleira      NUMBER NOT NULL PRIMARY KEY,
    numero_prateleira  NUMBER,
    corredor           NUMBER,
    sequencial_produto NUMBER,
    descricao          VARCHAR2(60)
);

CREATE TABLE item_prateleira (
    id_item_prateleira NUMBER NOT NULL PRIMARY KEY,
    id_prateleira      NUMBER NOT NULL,
    ordem              NUMBER NOT NULL,
    id_lote_entrada    NUMBER
);
CREATE INDEX item_prateleira_prateleira ON item_prateleira (id_prateleira, ordem);
CREATE INDEX item_prateleira_lote ON item_prateleira (id_lote_entrada);

------------------------------------------------------------------------------------------------
-- Station peripherals
------------------------------------------------------------------------------------------------

-- Scale models: decoding routine ("G" generic) and weighing-sequence defaults.
CREATE TABLE balanca (
    id_balanca                 NUMBER NOT NULL PRIMARY KEY,
    nome_modelo_balanca        VARCHAR2(60),
    fabricante                 VARCHAR2(60),
    rotina                     VARCHAR2(5),
    forma_envio_peso           NUMBER,
    posicao_inicio_seq_pesagem NUMBER,
    tamanho_seq_pesagem        NUMBER
);

-- Peripheral parameters of a workstation (estacao) and company: default scale settings, readers,
-- pH reader, classification device, printers, PLC tags of Asuan lines. No defaults: a null scale
-- column lets the scale item's value or the loader's default apply.
CREATE TABLE parametro_balanca (
    id_parametro_balanca           NUMBER NOT NULL PRIMARY KEY,
    codigo_empresa                 NUMBER,
    estacao                        VARCHAR2(60),
    balanca                        VARCHAR2(60),
    armazena_buffer                NUMBER(1),
    porta                          VARCHAR2(100),
    sleep                          NUMBER,
    caracter_estab                 VARCHAR2(5),
    caracter_zerada                VARCHAR2(5),
    mascara_string_peso            VARCHAR2(60),
    utiliza_estabilizacao_balanca  NUMBER(1),
    utiliza_estabilizacao_balancao NUMBER(1),
    tamanho_string                 NUMBER,
    numero_decimais                NUMBER,
    casas_decimais_arredonda_peso  NUMBER,
    inicio_string                  NUMBER,
    fim_string                     NUMBER,
    posicoes_peso                  NUMBER,
    posicoes_estab                 NUMBER,
    quantidade_verificacao_peso    NUMBER,
    variacao_verificacao_peso      NUMBER,
    bits_segundos                  NUMBER,
    bits_dados                     NUMBER,
    bits_parada                    NUMBER,
    paridade                       VARCHAR2(20),
    controle_fluxo                 VARCHAR2(20),
    intervalo_peso                 NUMBER,
    porta_leitor                   VARCHAR2(100),
    tipo_leitor                    VARCHAR2(20),
    string_inicio_leitor           VARCHAR2(10),
    string_fim_leitor              VARCHAR2(10),
    bits_segundos_leitor           NUMBER,
    bits_dados_leitor              NUMBER,
    bits_parada_leitor             NUMBER,
    paridade_leitor                VARCHAR2(20),
    controle_fluxo_leitor          VARCHAR2(20),
    enviar_feedback_leitor_serial  NUMBER(1),
    ativa_leitor_2                 NUMBER(1),
    porta_leitor_2                 VARCHAR2(100),
    tipo_leitor_2                  VARCHAR2(20),
    string_inicio_leitor_2         VARCHAR2(10),
    string_fim_leitor_2            VARCHAR2(10),
    tamanho_string_leitor_2        NUMBER,
    bits_segundos_leitor_2         NUMBER,
    bits_dados_leitor_2            NUMBER,
    bits_parada_leitor_2           NUMBER,
    paridade_leitor_2              VARCHAR2(20),
    controle_fluxo_leitor_2        VARCHAR2(20),
    env_feedback_leitor_serial_2   NUMBER(1),
    utiliza_leitor_ph              NUMBER(1),
    porta_leitor_ph                VARCHAR2(100),
    tipo_leitor_ph                 VARCHAR2(20),
    string_inicio_leitor_ph        VARCHAR2(10),
    string_fim_leitor_ph           VARCHAR2(10),
    tamanho_string_leitor_ph       NUMBER,
    bits_segundos_leitor_ph        NUMBER,
    bits_dados_leitor_ph           NUMBER,
    bits_parada_leitor_ph          NUMBER,
    paridade_leitor_ph             VARCHAR2(20),
    controle_fluxo_leitor_ph       VARCHAR2(20),
    tamanho_medicao_ph             NUMBER,
    posicao_inicio_medicao_ph      NUMBER,
    numero_decimais_medicao_ph     NUMBER,
    usa_spool_impressao_etiqueta   NUMBER(1),
    terminal_sem_porta_serial      NUMBER(1),
    utiliza_rfid                   NUMBER(1),
    equip_clas_utiliza             NUMBER(1),
    equip_clas_confirmacao_auto    NUMBER(1),
    equip_clas_carc_ini_str        VARCHAR2(10),
    equip_clas_carc_fim_str        VARCHAR2(10),
    equip_clas_porta               VARCHAR2(100),
    equip_clas_bits_segundos       NUMBER,
    equip_clas_bits_dados          NUMBER,
    equip_clas_bits_parada         NUMBER,
    equip_clas_paridade            VARCHAR2(20),
    equip_clas_controle_fluxo      VARCHAR2(20),
    equip_clas_inicio_toucinho     NUMBER,
    equip_clas_tamanho_toucinho    NUMBER,
    equip_clas_inicio_lombo        NUMBER,
    equip_clas_tamanho_lombo       NUMBER,
    equip_clas_inicio_pcm          NUMBER,
    equip_clas_tamanho_pcm         NUMBER,
    trocar_prod_balanca_zerada     NUMBER(1),
    terminal_dif                   NUMBER(1),
    porta_impressora_1             VARCHAR2(200),
    porta_impressora_2             VARCHAR2(200),
    resolucao_impressora_zebra     VARCHAR2(1),
    plc_comunicacao                VARCHAR2(20),
    plc_tag_server                 VARCHAR2(100),
    plc_tag_identificador          VARCHAR2(100),
    plc_tag_read_item1             VARCHAR2(100),
    plc_tag_write_item1            VARCHAR2(100)
);
CREATE INDEX parametro_balanca_estacao ON parametro_balanca (estacao, codigo_empresa);

-- Scales of a workstation; each column left null takes the station's (or the model's) value.
-- comunicacao "S" serial, "I" network (ip, ip_porta); padrao = 1 marks the default scale.
CREATE TABLE parametro_balanca_item (
    id_parametro_balanca_item     NUMBER NOT NULL PRIMARY KEY,
    id_parametro_balanca          NUMBER NOT NULL,
    id_balanca                    NUMBER,
    descricao_balanca             VARCHAR2(60),
    padrao                        NUMBER(1),
    comunicacao                   VARCHAR2(1),
    ip                            VARCHAR2(60),
    ip_porta                      NUMBER,
    detectar_porta_serial         NUMBER(1),
    tamanho_buffer                NUMBER,
    comando_leitura_balanca       NUMBER,
    protocolo_captura_peso        NUMBER,
    forma_envio_peso              NUMBER,
    posicao_inicio_seq_pesagem    NUMBER,
    tamanho_seq_pesagem           NUMBER,
    armazena_buffer               NUMBER(1),
    porta                         VARCHAR2(100),
    sleep                         NUMBER,
    caracter_estab                VARCHAR2(5),
    caracter_zerada               VARCHAR2(5),
    mascara_string_peso           VARCHAR2(60),
    utiliza_estabilizacao_balanca NUMBER(1),
    tamanho_string                NUMBER,
    numero_decimais               NUMBER,
    casas_decimais_arredonda_peso NUMBER,
    inicio_string                 NUMBER,
    fim_string                    NUMBER,
    posicoes_peso                 NUMBER,
    posicoes_estab                NUMBER,
    quantidade_verificacao_peso   NUMBER,
    variacao_verificacao_peso     NUMBER,
    bits_segundos                 NUMBER,
    bits_dados                    NUMBER,
    bits_parada                   NUMBER,
    paridade                      VARCHAR2(20),
    controle_fluxo                VARCHAR2(20),
    intervalo_peso                NUMBER
);
CREATE INDEX parametro_balanca_item_estacao ON parametro_balanca_item (id_parametro_balanca);
