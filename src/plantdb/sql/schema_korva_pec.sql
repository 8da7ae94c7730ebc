-- Schema KORVA_PEC: slaughter, carcasses, deboning and slaughter destinations.

CREATE TABLE esteira_sequence (
    name      TEXT PRIMARY KEY,
    value     INTEGER NOT NULL,
    increment INTEGER NOT NULL DEFAULT 1
);
INSERT INTO esteira_sequence (name, value) VALUES
    ('sq_registro_abate', 0),
    ('sq_carcaca_pesagem', 0),
    ('sq_pesagem_desossa', 0);

-- Livestock parameters of a company.
CREATE TABLE parametros (
    codigo_empresa NUMBER NOT NULL PRIMARY KEY,
    habilitado_ue  NUMBER(1) DEFAULT 0
);

-- Slaughter destinations (markets) with their lot separation, sampling and traceability rules.
-- tempo_parada_lote is in days.
CREATE TABLE destino_abate (
    id_destino_abate            NUMBER NOT NULL PRIMARY KEY,
    sigla                       VARCHAR2(10),
    descricao                   VARCHAR2(60),
    mercado_interno             NUMBER(1) DEFAULT 0,
    tipo_destino                VARCHAR2(1),
    modelo_rastreabilidade      VARCHAR2(1) DEFAULT 'N',
    utiliza_controle_peca       NUMBER(1) DEFAULT 0,
    exige_etiqueta_interna      NUMBER(1) DEFAULT 0,
    utiliza_separacao_lote      NUMBER(1) DEFAULT 0,
    qtde_maxima_kg_lote         NUMBER DEFAULT 0,
    formatacao_lote             VARCHAR2(30),
    tempo_parada_lote           NUMBER DEFAULT 0,
    controle_lote_por_op        NUMBER(1) DEFAULT 0,
    programado_op               NUMBER(1) DEFAULT 0,
    utiliza_coleta_lote         NUMBER(1) DEFAULT 0,
    coleta_primeira_caixa_lote  NUMBER(1) DEFAULT 0,
    coleta_ultima_caixa_lote    NUMBER(1) DEFAULT 0,
    coleta_aleatoria_caixa_lote NUMBER(1) DEFAULT 0,
    qtde_caixa_coleta_lote      NUMBER DEFAULT 0
);

-- Cattle purchase orders; data_abate is the slaughter day.
CREATE TABLE ordem_compra_gado (
    id_ordem_compra_gado NUMBER NOT NULL PRIMARY KEY,
    codigo_empresa       NUMBER,
    data_abate           DATE,
    fornecedor           VARCHAR2(100),
    quantidade_animais   NUMBER DEFAULT 0
);

-- Slaughter lots of a purchase order.
CREATE TABLE lote_abate (
    id_lote_abate        NUMBER NOT NULL PRIMARY KEY,
    id_ordem_compra_gado NUMBER,
    codigo_empresa       NUMBER,
    numero_lote          NUMBER,
    data_abate           DATE,
    quantidade_pecas     NUMBER DEFAULT 0
);

-- Carcass weighings (one row per carcass side) on a slaughter line.
CREATE TABLE carcaca_pesagem (
    id_carcaca_pesagem NUMBER NOT NULL PRIMARY KEY,
    id_lote_abate      NUMBER,
    id_linha_producao  NUMBER,
    sequencia          NUMBER,
    banda              NUMBER,
    peso               NUMBER DEFAULT 0,
    data_pesagem       DATE
);
CREATE INDEX carcaca_pesagem_lote ON carcaca_pesagem (id_lote_abate);

-- Slaughter register: one row per carcass classification, with its label marks.
CREATE TABLE registro_abate (
    id_registro_abate       NUMBER NOT NULL PRIMARY KEY,
    cracha                  VARCHAR2(20),
    data_abate              DATE,
    codigo_empresa          NUMBER,
    id_carcaca_pesagem      NUMBER,
    id_item_tabela_pcp      NUMBER,
    resultado_classificacao VARCHAR2(2),
    imprimiu                NUMBER(1) DEFAULT 0,
    segunda_via             NUMBER(1) DEFAULT 0,
    usuario_segunda_via     VARCHAR2(30)
);
CREATE INDEX registro_abate_cracha ON registro_abate (data_abate, codigo_empresa, cracha);

-- Deboning weighings of the raw material that enters a production order.
CREATE TABLE pesagem_desossa (
    id_pesagem_desossa NUMBER NOT NULL PRIMARY KEY,
    id_ordem_producao  NUMBER,
    sequencial_produto NUMBER,
    peso               NUMBER DEFAULT 0,
    data_pesagem       DATE
);
CREATE INDEX pesagem_desossa_ordem ON pesagem_desossa (id_ordem_producao, sequencial_produto);

-- Raw material returned to stock from a production order.
CREATE TABLE entrada_desossa_retorno (
    id_entrada_desossa_retorno NUMBER NOT NULL PRIMARY KEY,
    id_ordem_producao          NUMBER,
    peso_retorno               NUMBER DEFAULT 0,
    data_retorno               DATE
);
