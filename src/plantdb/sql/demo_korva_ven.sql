-- Demo plant, schema KORVA_VEN: product line, packaging, products, label layouts, sales orders.

INSERT INTO korva_ven.linha (codigo_linha, descricao, origem) VALUES (1, 'BOVINOS', 'P');

INSERT INTO korva_ven.embalagem (id_embalagem, descricao, peso_embalagem, peso_embalagem_peca,
                                 utiliza_embalagem_plastica, peso_embalagem_plastica) VALUES
    (1, 'CAIXA PAPELÃO 25 KG', 0.8, 0.02, 0, 0),
    (2, 'CAIXA PLÁSTICA COM FILME', 1.2, 0, 1, 0.2);

-- Weights in kg. Product 3 is recorded at its standard weight (20 kg, accepted 19.5 to 20.5 net).
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, codigo_linha,
                               id_grupo, id_embalagem, codigo_almoxarifado, codigo_unidade_medida, tipo_peca,
                               peso_liquido, peso_bruto, permite_peso_padrao, tipo_peso_padrao,
                               variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, dias_validade,
                               dias_congelamento, calcula_validade_sobre) VALUES
    (1, 10101, 'PICANHA BOVINA RESFRIADA', 101, 1, 1, 1, 10, 'KG', 'TRS', 18, 19, 0, NULL, 0, 0, 90, 0, 'E'),
    (2, 10102, 'ALCATRA BOVINA RESFRIADA', 102, 1, 1, 1, 10, 'KG', 'TRS', 20, 21, 0, NULL, 0, 0, 90, 0, 'E'),
    (3, 10103, 'CONTRA FILÉ BOVINO RESFRIADO', 103, 1, 1, 1, 10, 'KG', 'TRS', 20, 21, 1, 'V', 0.5, 0.5, 90, 0, 'E'),
    (4, 10201, 'COSTELA BOVINA CONGELADA', 104, 1, 2, 1, 20, 'KG', 'DNT', 25, 26, 0, NULL, 0, 0, 365, 2, 'E'),
    (5, 10202, 'ACÉM BOVINO CONGELADO', 105, 1, 2, 1, 20, 'KG', 'DNT', 25, 26, 0, NULL, 0, 0, 365, 2, 'E'),
    (6, 10301, 'MÚSCULO BOVINO CONGELADO', 106, 1, 2, 2, 20, 'KG', 'DNT', 22, 23, 0, NULL, 0, 0, 365, 2, 'E'),
    (7, 90001, 'MEIA CARCAÇA BOVINA', 900, 1, NULL, NULL, 90, 'KG', 'CAR', 120, 120, 0, NULL, 0, 0, 7, 0, 'A');

INSERT INTO korva_ven.produto_pcp (sequencial_produto, id_idioma, descricao)
SELECT sequencial_produto, 1, descricao FROM korva_ven.produto;
INSERT INTO korva_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES
    (1, 3, 'CHILLED BEEF RUMP CAP'),
    (2, 3, 'CHILLED BEEF TOP SIRLOIN'),
    (3, 3, 'CHILLED BEEF STRIPLOIN'),
    (4, 3, 'FROZEN BEEF RIBS'),
    (5, 3, 'FROZEN BEEF CHUCK'),
    (6, 3, 'FROZEN BEEF SHIN');

-- Template layouts: one ZPL text per printer resolution (203, 300, 600 dpi); the data
-- query's columns fill the <<COLUMN>> markers. Layout 1: box label; layout 3: error label of
-- the station (its box number is the journal row's id).
INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, sql, ativo,
                                 novo_layout, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES
    (1, 'ETIQUETA CAIXA PADRÃO (ZPL)', 'CX', 'ZPL', 'ZPL', 1,
'SELECT LPAD(P.CODIGO_PRODUTO, 6, ''0'') CODIGO_PRODUTO,
       P.DESCRICAO DESCRICAO,
       TRIM(TO_CHAR(L.PESO, ''99990.000'')) PESO_LIQUIDO,
       TRIM(TO_CHAR(NVL(L.TARA_TOTAL, 0), ''99990.000'')) TARA,
       TRIM(TO_CHAR(L.PESO + NVL(L.TARA_TOTAL, 0), ''99990.000'')) PESO_BRUTO,
       L.QUANTIDADE PECAS,
       L.NUMERO_CAIXA NUMERO_CAIXA,
       LPAD(P.CODIGO_PRODUTO, 9, ''0'') || L.NUMERO_CAIXA CODIGO_BARRAS,
       TO_CHAR(L.DATA_PRODUCAO, ''DD/MM/YYYY'') DATA_PRODUCAO,
       TO_CHAR(L.DATA_VALIDADE, ''DD/MM/YYYY'') DATA_VALIDADE,
       L.ID_TABELA_PCP OP,
       E.RAZAO_SOCIAL EMPRESA,
       E.SIF SIF
  FROM KORVA_PCP.LOTE_ENTRADA L
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
  LEFT JOIN KORVA_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO
  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = LP.CODIGO_EMPRESA
 WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA',
    1, 1,
'^XA
^CI28
^PW800
^LL600
^FO30,25^A0N,34,34^FD<<EMPRESA>>^FS
^FO30,65^A0N,24,24^FDS.I.F. <<SIF>>   OP <<OP>>^FS
^FO30,110^A0N,44,44^FD<<DESCRICAO>>^FS
^FO30,170^A0N,30,30^FDPRODUTO: <<CODIGO_PRODUTO>>   PECAS: <<PECAS>>^FS
^FO30,215^A0N,36,36^FDPESO LIQUIDO: <<PESO_LIQUIDO>> KG^FS
^FO30,260^A0N,28,28^FDTARA: <<TARA>> KG   PESO BRUTO: <<PESO_BRUTO>> KG^FS
^FO30,300^A0N,28,28^FDPRODUCAO: <<DATA_PRODUCAO>>   VALIDADE: <<DATA_VALIDADE>>^FS
^FO30,350^BY3^BCN,120,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^FO30,520^A0N,28,28^FDCAIXA <<NUMERO_CAIXA>>^FS
^XZ',
'^XA
^CI28
^PW1200
^LL900
^FO45,38^A0N,51,51^FD<<EMPRESA>>^FS
^FO45,98^A0N,36,36^FDS.I.F. <<SIF>>   OP <<OP>>^FS
^FO45,165^A0N,66,66^FD<<DESCRICAO>>^FS
^FO45,255^A0N,45,45^FDPRODUTO: <<CODIGO_PRODUTO>>   PECAS: <<PECAS>>^FS
^FO45,322^A0N,54,54^FDPESO LIQUIDO: <<PESO_LIQUIDO>> KG^FS
^FO45,390^A0N,42,42^FDTARA: <<TARA>> KG   PESO BRUTO: <<PESO_BRUTO>> KG^FS
^FO45,450^A0N,42,42^FDPRODUCAO: <<DATA_PRODUCAO>>   VALIDADE: <<DATA_VALIDADE>>^FS
^FO45,525^BY4^BCN,180,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^FO45,780^A0N,42,42^FDCAIXA <<NUMERO_CAIXA>>^FS
^XZ',
'^XA
^CI28
^PW2400
^LL1800
^FO90,75^A0N,102,102^FD<<EMPRESA>>^FS
^FO90,195^A0N,72,72^FDS.I.F. <<SIF>>   OP <<OP>>^FS
^FO90,330^A0N,132,132^FD<<DESCRICAO>>^FS
^FO90,510^A0N,90,90^FDPRODUTO: <<CODIGO_PRODUTO>>   PECAS: <<PECAS>>^FS
^FO90,645^A0N,108,108^FDPESO LIQUIDO: <<PESO_LIQUIDO>> KG^FS
^FO90,780^A0N,84,84^FDTARA: <<TARA>> KG   PESO BRUTO: <<PESO_BRUTO>> KG^FS
^FO90,900^A0N,84,84^FDPRODUCAO: <<DATA_PRODUCAO>>   VALIDADE: <<DATA_VALIDADE>>^FS
^FO90,1050^BY9^BCN,360,Y,N,N^FD<<CODIGO_BARRAS>>^FS
^FO90,1560^A0N,84,84^FDCAIXA <<NUMERO_CAIXA>>^FS
^XZ'),
    (3, 'ETIQUETA DE ERRO DA ESTEIRA (ZPL)', 'ER', 'ZPL', 'ZPL', 1,
'SELECT PA.ID_PRODUCAO_AUTOMATICA REGISTRO,
       NVL(LP.DESCRICAO, ''LINHA NÃO IDENTIFICADA'') LINHA,
       SUBSTR(PA.MENSAGEM_ERRO, 1, 10) CODIGO_ERRO,
       SUBSTR(PA.MENSAGEM_ERRO, 13, 120) MENSAGEM,
       NVL(TO_CHAR(PA.ID_PRE_ETIQUETA), ''-'') PRE_ETIQUETA,
       TO_CHAR(PA.DATA_CRIACAO, ''DD/MM/YYYY HH24:MI:SS'') DATA
  FROM KORVA_PCP.PRODUCAO_AUTOMATICA PA
  LEFT JOIN KORVA_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = PA.ID_LINHA_PRODUCAO
 WHERE PA.ID_PRODUCAO_AUTOMATICA = :NUMERO_CAIXA',
    1, 1,
'^XA
^CI28
^PW800
^LL600
^FO30,25^A0N,50,50^FDCAIXA REJEITADA^FS
^FO30,95^A0N,30,30^FD<<LINHA>>^FS
^FO30,140^A0N,40,40^FD<<CODIGO_ERRO>>^FS
^FO30,195^FB740,3,0,L^A0N,30,30^FD<<MENSAGEM>>^FS
^FO30,320^A0N,28,28^FDPRE-ETIQUETA: <<PRE_ETIQUETA>>^FS
^FO30,360^A0N,28,28^FD<<DATA>>^FS
^FO30,410^BY3^BCN,100,Y,N,N^FD<<REGISTRO>>^FS
^XZ',
'^XA
^CI28
^PW1200
^LL900
^FO45,38^A0N,75,75^FDCAIXA REJEITADA^FS
^FO45,142^A0N,45,45^FD<<LINHA>>^FS
^FO45,210^A0N,60,60^FD<<CODIGO_ERRO>>^FS
^FO45,292^FB1110,3,0,L^A0N,45,45^FD<<MENSAGEM>>^FS
^FO45,480^A0N,42,42^FDPRE-ETIQUETA: <<PRE_ETIQUETA>>^FS
^FO45,540^A0N,42,42^FD<<DATA>>^FS
^FO45,615^BY4^BCN,150,Y,N,N^FD<<REGISTRO>>^FS
^XZ',
'^XA
^CI28
^PW2400
^LL1800
^FO90,75^A0N,150,150^FDCAIXA REJEITADA^FS
^FO90,285^A0N,90,90^FD<<LINHA>>^FS
^FO90,420^A0N,120,120^FD<<CODIGO_ERRO>>^FS
^FO90,585^FB2220,3,0,L^A0N,90,90^FD<<MENSAGEM>>^FS
^FO90,960^A0N,84,84^FDPRE-ETIQUETA: <<PRE_ETIQUETA>>^FS
^FO90,1080^A0N,84,84^FD<<DATA>>^FS
^FO90,1230^BY9^BCN,300,Y,N,N^FD<<REGISTRO>>^FS
^XZ');

-- Register-and-field layout 2: each register is one ZPL line built from constants and columns;
-- register 3 is fixed-width (fields padded to their size). Its print file goes out in Windows-1252,
-- so it selects that code page on the printer (^CI27).
INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, sql, ativo, novo_layout)
VALUES (2, 'ETIQUETA CAIXA REGISTRO E CAMPO', 'CX', 'TXT', 'TXT', 1,
'SELECT P.CODIGO_PRODUTO CODIGO,
       P.DESCRICAO DESCRICAO,
       L.PESO PESO,
       L.QUANTIDADE PECAS,
       L.DATA_PRODUCAO DATA_PRODUCAO,
       L.DATA_VALIDADE DATA_VALIDADE,
       L.NUMERO_CAIXA NUMERO_CAIXA
  FROM KORVA_PCP.LOTE_ENTRADA L
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
 WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA',
    1, 0);

INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo, descricao) VALUES
    (201, 2, 1, 0, 'INICIO'),
    (202, 2, 2, 0, 'DESCRICAO'),
    (203, 2, 3, 1, 'PRODUTO E PECAS'),
    (204, 2, 4, 0, 'PESO'),
    (205, 2, 5, 0, 'DATAS'),
    (206, 2, 6, 0, 'CODIGO DE BARRAS'),
    (207, 2, 7, 0, 'FIM');

INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, nome, tipo,
                                       formato, tamanho, conteudo, elimina_espaco_vazio) VALUES
    (2001, 201, 1, 'ABERTURA', 'C', NULL, 0, '^XA^CI27^PW800^LL600', 0),
    (2002, 202, 1, 'POSICAO', 'C', NULL, 0, '^FO30,30^A0N,44,44^FD', 0),
    (2003, 202, 2, 'DESCRICAO', 'V', NULL, 0, 'DESCRICAO', 1),
    (2004, 202, 3, 'FIM CAMPO', 'C', NULL, 0, '^FS', 0),
    (2005, 203, 1, 'POSICAO', 'C', NULL, 22, '^FO30,100^A0N,30,30^FD', 0),
    (2006, 203, 2, 'ROTULO PRODUTO', 'C', NULL, 10, 'PRODUTO', 0),
    (2007, 203, 3, 'CODIGO', 'V', '999999999', 10, 'CODIGO', 0),
    (2008, 203, 4, 'ROTULO PECAS', 'C', NULL, 7, 'PECAS', 0),
    (2009, 203, 5, 'PECAS', 'V', '990', 4, 'PECAS', 0),
    (2010, 203, 6, 'FIM CAMPO', 'C', NULL, 3, '^FS', 0),
    (2011, 204, 1, 'POSICAO', 'C', NULL, 0, '^FO30,150^A0N,36,36^FDPESO LIQUIDO: ', 0),
    (2012, 204, 2, 'PESO', 'V', '9G990D000', 0, 'PESO', 1),
    (2013, 204, 3, 'FIM CAMPO', 'C', NULL, 0, ' KG^FS', 0),
    (2014, 205, 1, 'POSICAO', 'C', NULL, 0, '^FO30,200^A0N,28,28^FDPRODUCAO: ', 0),
    (2015, 205, 2, 'DATA PRODUCAO', 'V', 'DD/MM/YYYY', 0, 'DATA_PRODUCAO', 1),
    (2016, 205, 3, 'ROTULO VALIDADE', 'C', NULL, 0, '   VALIDADE: ', 0),
    (2017, 205, 4, 'DATA VALIDADE', 'V', 'DD/MM/YYYY', 0, 'DATA_VALIDADE', 1),
    (2018, 205, 5, 'FIM CAMPO', 'C', NULL, 0, '^FS', 0),
    (2019, 206, 1, 'POSICAO', 'C', NULL, 0, '^FO30,260^BY3^BCN,120,Y,N,N^FD', 0),
    (2020, 206, 2, 'NUMERO CAIXA', 'V', NULL, 0, 'NUMERO_CAIXA', 1),
    (2021, 206, 3, 'FIM CAMPO', 'C', NULL, 0, '^FS', 0),
    (2022, 207, 1, 'FECHAMENTO', 'C', NULL, 0, '^XZ', 0);

INSERT INTO korva_ven.ordem_venda (id_ordem_venda, codigo_empresa, codigo_cliente, id_destino_abate, data_emissao, observacao)
VALUES
    (1, 1, 1001, 1, CAST(julianday('now', 'localtime') - 2415018.5 AS INTEGER) - 1, 'MERCADO INTERNO'),
    (2, 1, 2001, 2, CAST(julianday('now', 'localtime') - 2415018.5 AS INTEGER) - 1, 'EXPORTAÇÃO UNIÃO EUROPEIA: LOTES E AMOSTRAS'),
    (3, 1, 3001, 3, CAST(julianday('now', 'localtime') - 2415018.5 AS INTEGER) - 1, 'EXPORTAÇÃO CHINA: LOTE POR ORDEM');

UPDATE korva_ven.esteira_sequence SET value = 7 WHERE name = 'sq_produto';
UPDATE korva_ven.esteira_sequence SET value = 3 WHERE name = 'sq_layout_exp';
UPDATE korva_ven.esteira_sequence SET value = 3 WHERE name = 'sq_ordem_venda';

-- The demo scale weighs 21.5 kg gross: a box of product 3 with its 0.8 kg box and 0.02 kg a
-- piece nets 19.9 to 20.68 kg, so its standard weight accepts 19.5 to 21 kg net.
UPDATE korva_ven.produto SET variacao_peso_padrao_maximo = 1 WHERE sequencial_produto = 3;
