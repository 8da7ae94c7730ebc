SELECT '0001' AS CODIGO, 'Não leitura de pré-etiqueta na balança' AS DESCRICAO, 'CB1_Balanza = 0000000000000000000000 Peso = 12345g' AS LABEL1, '0000000000000000000000%12345g' AS LABEL2 FROM dual
UNION ALL SELECT '0002', 'Não leitura de peso na balança', 'CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g', 'CCCCCCCCCSSSSSSSSSSTPP%00000g' FROM dual
UNION ALL SELECT '0003', 'Peso fora do range ou diferente com o primário', 'CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g', 'CCCCCCCCCSSSSSSSSSSTPP%12345g' FROM dual
UNION ALL SELECT '0004', 'Código não gerado no encaixotamento (Caixa não existe)', 'CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g', 'CCCCCCCCCSSSSSSSSSSTPP%12345g' FROM dual
UNION ALL SELECT '0005', 'Código com etiqueta de caixa gerada (Caixa já utilizada)', 'CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g', 'CCCCCCCCCSSSSSSSSSSTPP%12345g' FROM dual
UNION ALL SELECT '0006', 'Código sem ordem de produção', 'CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g', 'CCCCCCCCCSSSSSSSSSSTPP' FROM dual
UNION ALL SELECT '0007', 'Peso médio não coincide com pesagem', 'CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g', 'CCCCCCCCCSSSSSSSSSSTPP%12345g' FROM dual
UNION ALL SELECT '0008', 'Peso abaixo do permitido', 'CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g', 'CCCCCCCCCSSSSSSSSSSTPP%12345g' FROM dual
UNION ALL SELECT '0009', 'Peso acima do permitido', 'CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g', 'CCCCCCCCCSSSSSSSSSSTPP%12345g' FROM dual
UNION ALL SELECT '0010', 'ERROR_0010: Não leitura de quantidade de peças', 'CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g', 'CCCCCCCCCSSSSSSSSSST00%12345g' FROM dual
UNION ALL SELECT '0011', 'Quantidade de peças abaixo do permitido', NULL, NULL FROM dual
UNION ALL SELECT '0012', 'Quantidade de peças acima do permitido', NULL, NULL FROM dual
UNION ALL SELECT '0013', 'Quantidade de OP acima do permitido', NULL, NULL FROM dual
UNION ALL SELECT '0014', 'Linha de produção não está ativa ou não pertence a linha automática', NULL, NULL FROM dual
UNION ALL SELECT '0015', 'Utilização de peso padrão fora do limite mínimo e máximo permitidos', NULL, NULL FROM dual
UNION ALL SELECT '0016', 'Item já concluído!', NULL, NULL FROM dual
UNION ALL SELECT '0017', 'Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima que entrou na produção!', NULL, NULL FROM dual
UNION ALL SELECT '0018', 'Coleta de amostra não realizada!', NULL, NULL FROM dual
UNION ALL SELECT '0019', 'Layout de etiqueta com diferença no tamanho de caracteres permitidos.', NULL, NULL FROM dual
UNION ALL SELECT '0020', 'Caixa selecionada para Coleta de Amostra.', NULL, NULL FROM dual
UNION ALL SELECT '0021', 'O.P já atingiu a quantidade de peso programada para este produto.', NULL, NULL FROM dual
UNION ALL SELECT '0022', 'Falta pesar o restante da O.P', NULL, NULL FROM dual
UNION ALL SELECT '9992', 'Erro na impressão da etiqueta testeira', NULL, NULL FROM dual
UNION ALL SELECT '9993', 'Erro ao montar estrutura de leitura: Quantidade de tag''s divergente', NULL, NULL FROM dual
UNION ALL SELECT '9994', 'Erro ao buscar nomes da tag''s na tabela de parâmetros', NULL, NULL FROM dual
UNION ALL SELECT '9995', 'Tag referente ao servidor divergente ou não parametrizada', NULL, NULL FROM dual
UNION ALL SELECT '9996', 'Tag referente ao identificador de leitura divergente ou não parametrizada', NULL, NULL FROM dual
UNION ALL SELECT '9997', 'Tag referente aos dados da balança divergente ou não parametrizada', NULL, NULL FROM dual
UNION ALL SELECT '9998', 'Tag referente a confirmação de leitura divergente ou não parametrizada', NULL, NULL FROM dual
UNION ALL SELECT '9999', 'Erro geral', NULL, NULL FROM dual
ORDER BY CODIGO
