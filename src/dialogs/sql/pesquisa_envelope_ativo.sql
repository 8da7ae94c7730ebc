SELECT T.*  FROM (
/* Declaracao de pesquisa */
) T 
/* Clausula WHERE */
/* Clausula ORDER BY */
