-- Schema KORVA_FIS: companies and accounting.

CREATE TABLE esteira_sequence (
    name      TEXT PRIMARY KEY,
    value     INTEGER NOT NULL,
    increment INTEGER NOT NULL DEFAULT 1
);

-- Companies (plants) of the suite, with their inspection-service number and logo.
CREATE TABLE empresa (
    codigo_empresa NUMBER NOT NULL PRIMARY KEY,
    razao_social   VARCHAR2(100),
    nome_fantasia  VARCHAR2(60),
    cnpj           VARCHAR2(20),
    cidade         VARCHAR2(60),
    uf             VARCHAR2(2),
    sif            NUMBER,
    logotipo       BLOB
);

-- Accounting inconsistencies of the last failed online accounting, shown to the operator and
-- emptied afterwards.
CREATE TABLE inconsistencia_contabilizacao (
    codigo_empresa NUMBER,
    data           DATE,
    chave          VARCHAR2(100),
    especie        VARCHAR2(30),
    documento      VARCHAR2(100),
    descricao_erro VARCHAR2(4000)
);
