-- Schema KORVA_MAT: materials, store rooms and stock movement types.

CREATE TABLE esteira_sequence (
    name      TEXT PRIMARY KEY,
    value     INTEGER NOT NULL,
    increment INTEGER NOT NULL DEFAULT 1
);

-- Stock movement types and their species ("PRD", "REP", "RCL", ...).
CREATE TABLE tipo_movimentacao (
    codigo_tipo_movimentacao NUMBER NOT NULL PRIMARY KEY,
    descricao                VARCHAR2(60),
    codigo_especie           VARCHAR2(5),
    entrada_saida            VARCHAR2(1) DEFAULT 'E'
);

-- Store rooms of each company.
CREATE TABLE almoxarifado (
    codigo_almoxarifado NUMBER NOT NULL PRIMARY KEY,
    codigo_empresa      NUMBER,
    descricao           VARCHAR2(60),
    ativo               NUMBER(1) DEFAULT 1
);

-- Materials behind the products: store room and default label layout.
CREATE TABLE material (
    codigo_material     NUMBER NOT NULL PRIMARY KEY,
    descricao           VARCHAR2(100),
    codigo_almoxarifado NUMBER,
    id_layout_exp       NUMBER,
    ativo               NUMBER(1) DEFAULT 1
);

-- Materials parameters of a company (stock horizon for production dates).
CREATE TABLE parametro_materiais (
    codigo_empresa       NUMBER NOT NULL PRIMARY KEY,
    dias_futuros_estoque NUMBER DEFAULT 0
);
