-- Demo plant, schema KORVA_MAT: movement types, store rooms, materials of the demo products.
INSERT INTO korva_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie, entrada_saida) VALUES
    (1, 'PRODUÇÃO', 'PRD', 'E'),
    (2, 'REPROCESSAMENTO', 'REP', 'E'),
    (3, 'RECLASSIFICAÇÃO', 'RCL', 'E'),
    (4, 'SAÍDA PARA PRODUÇÃO', 'SPR', 'S');

INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES
    (10, 1, 'CÂMARA DE PRODUTO ACABADO'),
    (20, 1, 'TÚNEL DE CONGELAMENTO'),
    (90, 1, 'CÂMARA DE CARCAÇAS');

-- Layout 1 is the box template, layout 2 the register-and-field box label.
INSERT INTO korva_mat.material (codigo_material, descricao, codigo_almoxarifado, id_layout_exp) VALUES
    (101, 'PICANHA BOVINA', 10, 1),
    (102, 'ALCATRA BOVINA', 10, 2),
    (103, 'CONTRA FILÉ BOVINO', 10, 1),
    (104, 'COSTELA BOVINA', 20, 1),
    (105, 'ACÉM BOVINO', 20, 1),
    (106, 'MÚSCULO BOVINO', 20, 1),
    (900, 'MEIA CARCAÇA BOVINA', 90, NULL);

INSERT INTO korva_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) VALUES (1, 30);
