-- Schema KORVA_VEN: products, packaging, label layouts, sales orders and receptions.

CREATE TABLE esteira_sequence (
    name      TEXT PRIMARY KEY,
    value     INTEGER NOT NULL,
    increment INTEGER NOT NULL DEFAULT 1
);
INSERT INTO esteira_sequence (name, value) VALUES
    ('sq_produto', 0),
    ('sq_layout_exp', 0),
    ('sq_ordem_venda', 0),
    ('sq_recepcao_produto', 0);

-- Product lines; origem must match the production order's origin for the line's boxes.
CREATE TABLE linha (
    codigo_linha NUMBER NOT NULL PRIMARY KEY,
    descricao    VARCHAR2(60),
    origem       VARCHAR2(2)
);

-- Packaging: box weight, weight per piece (inner wrap) and plastic film.
CREATE TABLE embalagem (
    id_embalagem               NUMBER NOT NULL PRIMARY KEY,
    descricao                  VARCHAR2(60),
    peso_embalagem             NUMBER DEFAULT 0,
    peso_embalagem_peca        NUMBER DEFAULT 0,
    utiliza_embalagem_plastica NUMBER(1) DEFAULT 0,
    peso_embalagem_plastica    NUMBER DEFAULT 0
);

-- Products; sequencial_produto is the internal key, codigo_produto the code on labels.
CREATE TABLE produto (
    sequencial_produto          NUMBER NOT NULL PRIMARY KEY,
    codigo_produto              NUMBER,
    descricao                   VARCHAR2(100),
    codigo_material             NUMBER,
    codigo_linha                NUMBER,
    id_grupo                    NUMBER,
    id_embalagem                NUMBER,
    codigo_almoxarifado         NUMBER,
    codigo_unidade_medida       VARCHAR2(5) DEFAULT 'KG',
    tipo_peca                   VARCHAR2(10),
    peso_liquido                NUMBER DEFAULT 0,
    peso_bruto                  NUMBER DEFAULT 0,
    tara_producao               NUMBER DEFAULT 0,
    permite_peso_padrao         NUMBER(1) DEFAULT 0,
    tipo_peso_padrao            VARCHAR2(1),
    variacao_peso_padrao_minimo NUMBER DEFAULT 0,
    variacao_peso_padrao_maximo NUMBER DEFAULT 0,
    tipo_classificacao          VARCHAR2(5),
    utiliza_gancheira           NUMBER(1) DEFAULT 0,
    tara_gancheira              NUMBER DEFAULT 0,
    tara_carretilha             NUMBER DEFAULT 0,
    dias_validade               NUMBER DEFAULT 0,
    dias_congelamento           NUMBER DEFAULT 0,
    calcula_validade_sobre      VARCHAR2(1),
    ativo                       NUMBER(1) DEFAULT 1
);
CREATE UNIQUE INDEX produto_codigo ON produto (codigo_produto);

-- Product descriptions per label language.
CREATE TABLE produto_pcp (
    sequencial_produto NUMBER NOT NULL,
    id_idioma          NUMBER NOT NULL,
    descricao          VARCHAR2(200),
    PRIMARY KEY (sequencial_produto, id_idioma)
);

-- Label layouts: template layouts (novo_layout = 1, ZPL per printer resolution with <<FIELD>>
-- markers) or register-and-field layouts (fields below); sql is the data query.
CREATE TABLE layout_exp (
    id_layout_exp          NUMBER NOT NULL PRIMARY KEY,
    descricao              VARCHAR2(100),
    prefixo                VARCHAR2(20),
    extensao               VARCHAR2(10),
    tipo                   VARCHAR2(5),
    id_idioma              NUMBER,
    sql                    VARCHAR2(4000),
    ativo                  NUMBER(1) DEFAULT 1,
    novo_layout            NUMBER(1) DEFAULT 0,
    layout_etiqueta        VARCHAR2(4000),
    layout_etiqueta_300dpi VARCHAR2(4000),
    layout_etiqueta_600dpi VARCHAR2(4000),
    data_utilizacao        DATE
);

-- Registers (output lines) of a register-and-field layout; fixo = 1 pads fields to their width.
CREATE TABLE layout_exp_registro (
    id_layout_exp_registro NUMBER NOT NULL PRIMARY KEY,
    id_layout_exp          NUMBER NOT NULL,
    ordem                  NUMBER NOT NULL,
    fixo                   NUMBER(1) DEFAULT 0,
    descricao              VARCHAR2(60)
);
CREATE INDEX layout_exp_registro_layout ON layout_exp_registro (id_layout_exp, ordem);

-- Fields of a register: tipo "V" column, "U" column with hexadecimal UTF-16 text, other constant.
CREATE TABLE layout_exp_campo (
    id_layout_exp_campo    NUMBER NOT NULL PRIMARY KEY,
    id_layout_exp_registro NUMBER NOT NULL,
    ordem                  NUMBER NOT NULL,
    nome                   VARCHAR2(60),
    tipo                   VARCHAR2(1) DEFAULT 'C',
    formato                VARCHAR2(60),
    tamanho                NUMBER DEFAULT 0,
    conteudo               VARCHAR2(4000),
    elimina_espaco_vazio   NUMBER(1) DEFAULT 0
);
CREATE INDEX layout_exp_campo_registro ON layout_exp_campo (id_layout_exp_registro, ordem);

-- Sales orders; the destination decides lot separation and sampling of their boxes.
CREATE TABLE ordem_venda (
    id_ordem_venda   NUMBER NOT NULL PRIMARY KEY,
    codigo_empresa   NUMBER,
    codigo_cliente   NUMBER,
    id_destino_abate NUMBER,
    data_emissao     DATE,
    situacao         VARCHAR2(1) DEFAULT 'A',
    observacao       VARCHAR2(400)
);

-- Receptions of raw material (traceability of what entered production).
CREATE TABLE recepcao_produto (
    id_recepcao_produto NUMBER NOT NULL PRIMARY KEY,
    id_ordemrecebimento NUMBER,
    codigo_empresa      NUMBER,
    data_recepcao       DATE,
    tipo_documento      VARCHAR2(10),
    numero_documento    VARCHAR2(30),
    sif                 NUMBER
);
