begin
  commit;
end;
