-- Pieces of the order item that the raw material which entered production still allows:
-- heads in times the item's deboning factor, less the pieces already boxed for the product, for
-- the other products of its group (each by its own item's factor) and for its composition.
SELECT ROUND(
         I.FATOR_RASTREABILIDADE_DESOSSA * (
           -- deboning weighings of the order's production orders, once per raw-material group row
           NVL((SELECT COUNT(1)
                  FROM KORVA_PEC.PESAGEM_DESOSSA PD
                  JOIN KORVA_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO
                  JOIN KORVA_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = OP.ID_LINHA_PRODUCAO
                  JOIN KORVA_PCP.GRUPO_MATERIA_PRIMA GM ON GM.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO
                 WHERE OP.ID_TABELA_PCP = I.ID_TABELA_PCP
                   AND LP.TIPO_PROCESSO = 'D'
                   AND GM.ID_GRUPO = P.ID_GRUPO), 0)
           -- the same weighings of products the group does not list
         + NVL((SELECT COUNT(1)
                  FROM KORVA_PEC.PESAGEM_DESOSSA PD
                  JOIN KORVA_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO
                  JOIN KORVA_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = OP.ID_LINHA_PRODUCAO
                 WHERE OP.ID_TABELA_PCP = I.ID_TABELA_PCP
                   AND LP.TIPO_PROCESSO = 'D'
                   AND NOT EXISTS (SELECT 1
                                     FROM KORVA_PCP.GRUPO_MATERIA_PRIMA GM
                                    WHERE GM.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO
                                      AND GM.ID_GRUPO = P.ID_GRUPO)), 0)
           -- carcasses of the order's slaughter day registered for the item, by the classification
           -- that the destination of its sales order accepts
         + NVL((SELECT COUNT(1)
                  FROM KORVA_PEC.CARCACA_PESAGEM CP
                  JOIN KORVA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = CP.ID_LOTE_ABATE
                  JOIN KORVA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
                  JOIN KORVA_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = CP.ID_LINHA_PRODUCAO
                  JOIN KORVA_PEC.REGISTRO_ABATE RA ON RA.ID_CARCACA_PESAGEM = CP.ID_CARCACA_PESAGEM
                  JOIN KORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA
                  JOIN KORVA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE
                 WHERE OC.DATA_ABATE = T.DATA_PROGRAMACAO
                   AND OC.CODIGO_EMPRESA = T.CODIGO_EMPRESA
                   AND LP.TIPO_PROCESSO = 'M'
                   AND RA.ID_ITEM_TABELA_PCP = I.ID_ITEM_TABELA_PCP
                   AND ((DA.MODELO_RASTREABILIDADE = 'N' AND RA.RESULTADO_CLASSIFICACAO IN ('EX', 'NR'))
                     OR (DA.MODELO_RASTREABILIDADE IN ('S', 'B') AND RA.RESULTADO_CLASSIFICACAO = 'EX'))), 0)
           -- without a sales order: those carcasses once per domestic slaughter destination
         + NVL((SELECT COUNT(1)
                  FROM KORVA_PEC.CARCACA_PESAGEM CP
                  JOIN KORVA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = CP.ID_LOTE_ABATE
                  JOIN KORVA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
                  JOIN KORVA_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = CP.ID_LINHA_PRODUCAO
                  JOIN KORVA_PEC.REGISTRO_ABATE RA ON RA.ID_CARCACA_PESAGEM = CP.ID_CARCACA_PESAGEM
                  JOIN KORVA_PEC.DESTINO_ABATE DA ON DA.MERCADO_INTERNO = 1 AND DA.TIPO_DESTINO = 'D'
                 WHERE I.ID_ORDEM_VENDA IS NULL
                   AND OC.DATA_ABATE = T.DATA_PROGRAMACAO
                   AND OC.CODIGO_EMPRESA = T.CODIGO_EMPRESA
                   AND LP.TIPO_PROCESSO = 'M'
                   AND RA.ID_ITEM_TABELA_PCP = I.ID_ITEM_TABELA_PCP), 0))
         -- pieces boxed for the product
       - (NVL((SELECT SUM(L.QUANTIDADE)
                 FROM KORVA_PCP.LOTE_ENTRADA L
                WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP
                  AND L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO), 0)
           -- pieces boxed for the other products of the group, each by its own item's factor
        + ROUND(I.FATOR_RASTREABILIDADE_DESOSSA *
                NVL((SELECT SUM(CASE WHEN NVL(II.FATOR_RASTREABILIDADE_DESOSSA, 1) = 0 THEN L.QUANTIDADE
                                     ELSE L.QUANTIDADE / NVL(II.FATOR_RASTREABILIDADE_DESOSSA, 1) END)
                       FROM KORVA_PCP.LOTE_ENTRADA L
                       JOIN KORVA_VEN.PRODUTO PG ON PG.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
                       JOIN KORVA_PCP.ITEM_TABELA_PCP II ON II.ID_TABELA_PCP = L.ID_TABELA_PCP
                                                        AND II.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
                                                        AND II.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP
                      WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP
                        AND PG.ID_GRUPO = P.ID_GRUPO
                        AND PG.CODIGO_PRODUTO <> P.CODIGO_PRODUTO), 0), 2)
           -- composition: the largest product of the groups composing the product ...
        + NVL((SELECT SUM(L.QUANTIDADE)
                 FROM KORVA_PCP.LOTE_ENTRADA L
                 JOIN KORVA_VEN.PRODUTO PC ON PC.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
                WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP
                  AND PC.ID_GRUPO IN (SELECT FC.ID_GRUPO
                                        FROM KORVA_PCP.FAMILIA_COMPOSICAO_PRODUTO FC
                                       WHERE FC.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)
                GROUP BY L.SEQUENCIAL_PRODUTO
                ORDER BY 1 DESC
                FETCH FIRST 1 ROWS ONLY), 0)
           -- ... and the products that the product's group composes
        + NVL((SELECT SUM(L.QUANTIDADE)
                 FROM KORVA_PCP.LOTE_ENTRADA L
                WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP
                  AND L.SEQUENCIAL_PRODUTO IN (SELECT FC.SEQUENCIAL_PRODUTO
                                                 FROM KORVA_PCP.FAMILIA_COMPOSICAO_PRODUTO FC
                                                WHERE FC.ID_GRUPO = P.ID_GRUPO)), 0)), 2) QUANTIDADE_PC_RESTANTE
  FROM KORVA_PCP.ITEM_TABELA_PCP I
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  LEFT JOIN KORVA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = I.ID_TABELA_PCP
 WHERE I.ID_ITEM_TABELA_PCP = :ID_ITEM_TABELA_PCP
   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO
