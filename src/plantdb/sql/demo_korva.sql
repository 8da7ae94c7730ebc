-- Demo plant, schema KORVA: the demo company is open to every user.
INSERT INTO korva.empresas_permitidas (codigo_empresa, usuario) VALUES (1, NULL);
