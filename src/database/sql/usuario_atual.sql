select user "USER" from dual
