-- Main file of an embedded plant database: the marker, the schema files to attach (rows written
-- by the creator, file names relative to this file's folder) and Oracle's one-row table.
-- To browse a plant "planta.db" with the sqlite3 shell, from its folder:
--   ATTACH 'planta.db.korva_pcp' AS korva_pcp;  (likewise korva, korva_fis, korva_mat, korva_ven,
--   korva_pec), then SELECT ... FROM korva_pcp.linha_producao;

-- demo_day: the day (day number) the demo plant's orders are scheduled for; null without demo.
CREATE TABLE esteira_plantdb (
    version  INTEGER NOT NULL,
    demo_day INTEGER
);
INSERT INTO esteira_plantdb (version) VALUES (1);

CREATE TABLE esteira_attach (
    schema TEXT NOT NULL PRIMARY KEY,
    file   TEXT NOT NULL
);

CREATE TABLE dual (
    dummy VARCHAR2(1)
);
INSERT INTO dual (dummy) VALUES ('X');
