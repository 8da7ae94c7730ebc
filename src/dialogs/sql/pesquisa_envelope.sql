SELECT * FROM (
/* Declaracao de pesquisa */
)
/* Clausula WHERE */
/* Clausula ORDER BY */
