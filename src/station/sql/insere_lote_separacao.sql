insert /*PRG #8214*/ into korva_pcp.lote_separacao
  (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, sequencia_lote,
   peso_limite_lote, peso_produzido, total_amostras, situacao)
values
  (:id_lote_separacao, :codigo_empresa, :data_lote, :sequencial_produto, :sequencia_lote,
   :peso_limite_lote, :peso_produzido, :total_amostras, 'A')
