begin
  korva_pcp.pkg_prateleira.atualizar_prateleira(:tipo_prateleira, :sequencial_produto, :numero_caixa);
  commit;
end;
