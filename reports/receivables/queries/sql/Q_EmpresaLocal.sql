SELECT empresa.codigo_empresa,
       '('||to_char(empresa.codigo_empresa,'09')||') '||empresa.razao_social razao_social
  FROM QUIRA_FIS.EMPRESA empresa
 WHERE quira.permissao_empresa(empresa.codigo_empresa) = 1
UNION ALL
SELECT 0 codigo_empresa,
       '< Todas >' razao_social
  FROM DUAL
 ORDER BY 2
