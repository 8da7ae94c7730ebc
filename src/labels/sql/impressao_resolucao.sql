SELECT RESOLUCAO_IMPRESSORA_ZEBRA
  FROM korva_pcp.parametro_balanca
 WHERE codigo_empresa = :codigo_empresa
   AND estacao = :estacao
