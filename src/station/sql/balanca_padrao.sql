select 1 placeholder from dual
