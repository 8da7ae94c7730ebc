-- Schema KORVA: suite-wide settings, companies a user may work with, operator error wording.
-- KORVA_SESSION and CLAUSULA_IN are private to each connection: the connection hook creates them
-- as TEMP tables, so they do not live in this file.

-- Sequences of this schema (read through NEXTVAL); value = last value given.
CREATE TABLE esteira_sequence (
    name      TEXT PRIMARY KEY,
    value     INTEGER NOT NULL,
    increment INTEGER NOT NULL DEFAULT 1
);

-- Single-row global configuration, one column per setting (read by LerConfiguracao).
CREATE TABLE config_korva (
    utiliza_rendimento NUMBER(1) DEFAULT 0,
    versao_banco       VARCHAR2(20)
);
INSERT INTO config_korva (utiliza_rendimento, versao_banco) VALUES (0, '1');

-- Companies the suite's users may work with; usuario null means every user.
CREATE TABLE empresas_permitidas (
    codigo_empresa NUMBER NOT NULL,
    usuario        VARCHAR2(30)
);
CREATE INDEX empresas_permitidas_emp ON empresas_permitidas (codigo_empresa);

-- Operator wording of database errors (KORVA.PKG_ERRO.MENSAGEM_ERRO): a message whose text
-- contains padrao (case-sensitive) is shown as mensagem; ordem decides among several matches.
CREATE TABLE mensagem_erro (
    id_mensagem_erro NUMBER NOT NULL PRIMARY KEY,
    padrao           VARCHAR2(200) NOT NULL,
    mensagem         VARCHAR2(4000) NOT NULL,
    ordem            NUMBER DEFAULT 0
);

INSERT INTO mensagem_erro (id_mensagem_erro, padrao, mensagem, ordem) VALUES
    (1, 'ORA-00001', 'Registro já cadastrado! Não é permitido gravar informações duplicadas.', 10),
    (2, 'UNIQUE constraint failed', 'Registro já cadastrado! Não é permitido gravar informações duplicadas.', 10),
    (3, 'ORA-01400', 'Campo obrigatório não informado! Verifique os dados informados.', 20),
    (4, 'NOT NULL constraint failed', 'Campo obrigatório não informado! Verifique os dados informados.', 20),
    (5, 'ORA-02291', 'Registro relacionado não encontrado! Verifique os dados informados.', 30),
    (6, 'ORA-02292', 'Registro possui dependências e não pode ser excluído!', 30),
    (7, 'FOREIGN KEY constraint failed', 'Registro relacionado não encontrado ou com dependências! Verifique os dados informados.', 30),
    (8, 'ORA-00054', 'Registro em uso por outro usuário! Aguarde alguns instantes e tente novamente.', 40),
    (9, 'database is locked', 'Registro em uso por outro usuário! Aguarde alguns instantes e tente novamente.', 40),
    (10, 'ORA-02289', 'Sequência não encontrada no banco de dados! Entre em contato com o suporte técnico.', 50),
    (11, 'ORA-00942', 'Tabela ou visão não encontrada no banco de dados! Entre em contato com o suporte técnico.', 50),
    (12, 'no such table', 'Tabela ou visão não encontrada no banco de dados! Entre em contato com o suporte técnico.', 50),
    (13, 'ORA-00904', 'Coluna inválida no comando SQL! Entre em contato com o suporte técnico.', 50),
    (14, 'no such column', 'Coluna inválida no comando SQL! Entre em contato com o suporte técnico.', 50),
    (15, 'ORA-01722', 'Número inválido! Verifique os valores informados.', 60),
    (16, 'ORA-01843', 'Data inválida! Verifique as datas informadas.', 60),
    (17, 'ORA-01858', 'Data inválida! Verifique as datas informadas.', 60),
    (18, 'ORA-03113', 'Conexão com o banco de dados perdida! Feche o sistema e entre novamente.', 70),
    (19, 'ORA-03114', 'Conexão com o banco de dados perdida! Feche o sistema e entre novamente.', 70),
    (20, 'ORA-12541', 'Servidor de banco de dados indisponível! Entre em contato com o suporte técnico.', 70),
    (21, 'disk I/O error', 'Falha de gravação no banco de dados! Entre em contato com o suporte técnico.', 70),
    (22, 'Access violation', 'Ocorreu um erro interno no sistema! Feche a janela e tente novamente.', 80);
