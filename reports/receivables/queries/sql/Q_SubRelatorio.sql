SELECT I.Codigo_Indice ||' - '|| I.Descricao Indice,
       MI.Data,
       MI.Valor
  FROM QUIRA_FIN.INDICE I,
       QUIRA_FIN.MOVIMENTO_INDICE MI
 WHERE MI.Codigo_Indice = I.Codigo_Indice
   AND I.Codigo_Indice IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 1)
   AND I.Codigo_Indice <> 1
   AND MI.Data          = :Data
 ORDER BY I.Codigo_Indice
