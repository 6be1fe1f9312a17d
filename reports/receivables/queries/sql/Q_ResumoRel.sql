SELECT RES.*,
       SUM(LINHAS) OVER() TOTAL_LINHAS
  FROM (
        SELECT TIT.CODIGO_INDICE Codigo_Indice,
               TIT.DESCRICAO_INDICE descricao_indice,
               SUM(TIT.ACRESCIMO) ACRESCIMO,
               SUM(TIT.DESCONTO) DESCONTO,
               SUM(TIT.VALOR) VALOR,
               SUM(TIT.VALOR_BRUTO) VALOR_BRUTO,
               SUM(TIT.VALOR_ATUALIZADO) VALOR_ATUALIZADO,
               SUM(TIT.VALOR_PENDENTE) VALOR_PENDENTE,
               SUM(TIT.VALOR_LIQUIDADO) VALOR_LIQUIDADO,
               SUM(TIT.VALOR_ACRESCIMOS) VALOR_ACRESCIMOS,
               SUM(TIT.VALOR_DESCONTOS) VALOR_DESCONTOS,
               SUM(TIT.ABATIMENTO) ABATIMENTO,
               COUNT(1) linhas,
               COUNT(DISTINCT TIT.Codigo_Indice) over( ) qtd_indices,
               :DATA_INICIAL P_DATA_INICIAL,
               :DATA_FINAL P_DATA_FINAL,
               :SEQUENCIAL_BORDERO SEQUENCIAL_BORDERO
          FROM (
                SELECT REL.SEQUENCIAL_TITULO_RECEBER,
                       REL.TIPO_DOC,
                       REL.CODIGO_INDICE,
                       REL.DESCRICAO_INDICE,
                       SUM(REL.ACRESCIMO) ACRESCIMO,
                       SUM(REL.DESCONTO) DESCONTO,
                       MAX(REL.VALOR_ATUALIZADO) VALOR_ATUALIZADO,
                       MAX(REL.ABATIMENTO) ABATIMENTO,
                       MAX(REL.VALOR) VALOR,
                       SUM(REL.VALOR_BRUTO) VALOR_BRUTO,
                       MAX(REL.VALOR_ABERTO) VALOR_PENDENTE,
                       SUM(DECODE(REL.TIPO, 'A', DECODE(REL.TIPO_DOC, 'TIT', NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) + NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_MORA(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0), 0), 0)) * (1 - MAX(REL.LIQUIDACAO_NO_PERIODO)) VALOR_ACRESCIMOS,
                       DECODE(:LIQUIDADOS, 'S', 0, SUM(DECODE(REL.TIPO, 'A', DECODE(REL.TIPO_DOC, 'TIT', NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_DESCONTO(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0), 0), 0))) VALOR_DESCONTOS,
                       SUM(DECODE(REL.TIPO,'L',REL.VALOR_LIQUIDO,0)) + SUM(DECODE(REL.TIPO,'A',DECODE(:PENDENTES,'S',DECODE(:LIQUIDADOS,'S',VALOR_RECEBIDO,0)),0)) * (1 - MAX(REL.LIQUIDACAO_NO_PERIODO)) VALOR_LIQUIDADO
                  FROM (
                        SELECT X.SEQUENCIAL_TITULO_RECEBER,
                               X.TIPO_DOC,
                               X.TIPO,
                               X.TIPO_LIQUIDACAO,
                               X.CODIGO_INDICE,
                               X.DESCRICAO_INDICE,
                               X.ACRESCIMO,
                               X.DESCONTO,
                               X.VALOR_BRUTO,
                               X.VALOR_RECEBIDO,
                               X.VALOR_LIQUIDO,
                               X.ABATIMENTO,
                               X.VALOR,
                               X.VALOR_ABERTO,
                               X.VALOR_ATUALIZADO,
                               CASE WHEN X.TIPO = 'L' AND X.VALOR_LIQUIDO > 0 AND X.DATA_LIQUIDACAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND X.DATA_LIQUIDACAO <= :DATA_BASE THEN 1 ELSE 0 END LIQUIDACAO_NO_PERIODO
                          FROM (
                                SELECT X.*,
                                       DECODE(X.TIPO_DOC, 'TIT',
                                       NVL((SELECT SUM(NVL(TO_NUMBER(I.COMPLEMENTO),0) * (DECODE(NVL(IC.TIPO_MODIFICACAO,'A'),'S',-1,1)))
                                               FROM QUIRA_FIN.INSTRUCAO_TITULO I
                                               INNER JOIN QUIRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER
                                               INNER JOIN QUIRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO = I.CODIGO_INSTRUCAO
                                               INNER JOIN QUIRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA
                                              WHERE I.DATA <= :DATA_BASE
                                                AND IC.ATUALIZA_TITULO = 1
                                                AND NOT EXISTS (SELECT 1
                                                            FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER RTR
                                                            INNER JOIN QUIRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RTR.SEQUENCIAL_NOTA_SAIDA
                                                           WHERE RTR.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                                             AND NS.SITUACAO IN ('C', 'R'))
                                                AND T.ORIGEM IN (SELECT CARACTER FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 5)
                                                AND T.CODIGO_TIPO_BAIXA = DECODE(:TIPO_BAIXA, 1, :COD_TIPO_BAIXA, T.CODIGO_TIPO_BAIXA)
                                                AND I.SEQUENCIAL_TITULO_RECEBER = X.SEQUENCIAL_TITULO_RECEBER
                                                AND I.CODIGO_INSTRUCAO IN (P.INSTRUCAO_INTEGRAL_DEPOSITO, P.CODIGO_INSTRUCAO_INTEGRAL)
                                                AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.RECEBIMENTO_TITULO RD
                                                                   WHERE RD.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER
                                                                     AND RD.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
                                                                     AND RD.DESCONTO1 + RD.DESCONTO2 = TO_NUMBER(I.COMPLEMENTO)
                                                                  UNION ALL
                                                                  SELECT 1 FROM QUIRA_FIN.RECEBIMENTO_TITULO_CHEQUE RD
                                                                   WHERE RD.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER
                                                                     AND RD.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
                                                                     AND RD.DESCONTO1 + RD.DESCONTO2 = TO_NUMBER(I.COMPLEMENTO)
                                                                  UNION ALL
                                                                  SELECT 1 FROM QUIRA_FIN.RECEBIMENTO_FATURA RD
                                                                   WHERE RD.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER
                                                                     AND RD.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
                                                                     AND RD.DESCONTO1 + RD.DESCONTO2 = TO_NUMBER(I.COMPLEMENTO))
                                                /*BAIXA_PERDA(I)*/AND T.DATA_BAIXA_PERDA IS NULL/*BAIXA_PERDA(F)*/), 0)
                                       + NVL((SELECT SUM(NVL(TO_NUMBER(I.COMPLEMENTO),0) * (DECODE(NVL(IC.TIPO_MODIFICACAO,'A'),'S',-1,1)))
                                               FROM QUIRA_FIN.INSTRUCAO_TITULO I
                                               INNER JOIN QUIRA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER
                                               INNER JOIN QUIRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO = I.CODIGO_INSTRUCAO
                                               INNER JOIN QUIRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA
                                              WHERE I.DATA <= :DATA_BASE
                                                AND IC.ATUALIZA_TITULO = 1
                                                AND NOT EXISTS (SELECT 1
                                                            FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER RTR
                                                            INNER JOIN QUIRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RTR.SEQUENCIAL_NOTA_SAIDA
                                                           WHERE RTR.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                                             AND NS.SITUACAO IN ('C', 'R'))
                                                AND T.ORIGEM IN (SELECT CARACTER FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 5)
                                                AND T.CODIGO_TIPO_BAIXA = DECODE(:TIPO_BAIXA, 1, :COD_TIPO_BAIXA, T.CODIGO_TIPO_BAIXA)
                                                AND I.SEQUENCIAL_TITULO_RECEBER = X.SEQUENCIAL_TITULO_RECEBER
                                                AND I.CODIGO_INSTRUCAO NOT IN (NVL(P.INSTRUCAO_INTEGRAL_DEPOSITO,0), NVL(P.CODIGO_INSTRUCAO_INTEGRAL,0))
                                                AND ic.campo_modificacao = 'A'
                                                /*BAIXA_PERDA(I)*/AND T.DATA_BAIXA_PERDA IS NULL/*BAIXA_PERDA(F)*/), 0), 0) ABATIMENTO
                                  FROM (
                                /*PENDENTES(I)*/
                                /* Titulos em aberto */
                                SELECT 'TIT' TIPO_DOC,
                                       'A' TIPO,
                                       'PE' TIPO_LIQUIDACAO,
                                       T.SEQUENCIAL_TITULO_RECEBER SEQUENCIAL_TITULO_RECEBER,
                                       T.SEQUENCIAL_TITULO_RECEBER CHAVE,
                                       T.VALOR VALOR,
                                       0 VALOR_BRUTO,
                                       0 ACRESCIMO,
                                       0 DESCONTO,
                                       NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) VALOR_LIQUIDO,
                                       NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) VALOR_ABERTO,
                                       QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_RECEBIDO,
                                       QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO,
                                       T.CODIGO_INDICE CODIGO_INDICE,
                                       I.DESCRICAO DESCRICAO_INDICE,
                                       CAST(NULL AS DATE) DATA_LIQUIDACAO
                                  FROM QUIRA_FIN.TITULO_RECEBER T
                                  INNER JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
                                  LEFT OUTER JOIN QUIRA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
                                  LEFT OUTER JOIN QUIRA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                                  LEFT OUTER JOIN QUIRA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
                                  LEFT OUTER JOIN QUIRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
                                  LEFT OUTER JOIN QUIRA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                                  LEFT OUTER JOIN QUIRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO,
                                       QUIRA_FIN.INDICE I
                                 WHERE NVL(T.CODIGO_OBJETO_CUSTO,0.1) = DECODE(:CODIGO_OBJETO_CUSTO, 0, NVL(T.CODIGO_OBJETO_CUSTO,0.1), :CODIGO_OBJETO_CUSTO)
                                   AND NOT EXISTS (SELECT 1
                                                     FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER RTR
                                                     INNER JOIN QUIRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RTR.SEQUENCIAL_NOTA_SAIDA
                                                    WHERE RTR.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                                      AND NS.SITUACAO IN ('C', 'R'))
                                   AND ((:TodasEmpresas = 1) or (:TodasEmpresas = 0 and T.CODIGO_EMPRESA IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 2)))
                                   AND NVL(T.CODIGO_EMPRESA_LOCAL,0) = DECODE(:EMPRESA_LOCAL, 0, NVL(T.CODIGO_EMPRESA_LOCAL,0), :EMPRESA_LOCAL)
                                   AND T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS)
                                   AND NVL(CLI.CGC,'X') = DECODE(:CLIENTE, NULL, NVL(CLI.CGC,'X'), :CLIENTE)
                                   AND NVL(CLI.CGC_MATRIZ,'X') = DECODE(:CLIENTE_MATRIZ, NULL, NVL(CLI.CGC_MATRIZ,'X'), :CLIENTE_MATRIZ)
                                   AND NVL(CLI.CODIGO_CLIENTE,0) = DECODE(:CODIGO_CLIENTE, 0, NVL(CLI.CODIGO_CLIENTE,0), :CODIGO_CLIENTE)
                                   AND NVL(T.ID_ESPECIE_COBRANCA,0) = DECODE(:ESPECIE_COBRANCA, 0, NVL(T.ID_ESPECIE_COBRANCA,0), :ESPECIE_COBRANCA)
                                   AND NVL(T.CODIGO_BANCO,0) = DECODE(:BANCO, 0, NVL(T.CODIGO_BANCO,0), :BANCO)
                                   AND NVL(T.CODIGO_REPRESENTANTE,0) = DECODE(:REPRESENTANTE, 0, NVL(T.CODIGO_REPRESENTANTE,0), :REPRESENTANTE)
                                   AND NVL(CLI.SEQUENCIAL_REGIAO_VENDA,0) = DECODE(:REGIAO, 0, NVL(CLI.SEQUENCIAL_REGIAO_VENDA,0), :REGIAO)
                                   AND NVL(CLI.SEQUENCIAL_TIPO_CLIENTE,0) = DECODE(:TIPO_CLIENTE, 0, NVL(CLI.SEQUENCIAL_TIPO_CLIENTE,0), :TIPO_CLIENTE)
                                   AND T.ORIGEM IN (SELECT CARACTER FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 5)
                                   AND (((:LISTAR_TITULOS_BORDERO = 0) AND (T.SEQUENCIAL_BORDERO IS NULL)) OR (:LISTAR_TITULOS_BORDERO = 1))
                                   AND ( (T.DATA_BAIXA IS NULL) OR (T.DATA_BAIXA > :DATA_BASE) )
                                   AND :pendentes = 'S'
                                   AND T.CODIGO_INDICE                    = I.CODIGO_INDICE
                                   /*ESPECIE(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 3)/*ESPECIE(F)*/
                                   /*ESPECIEDESC(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO NOT IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 4)/*ESPECIEDESC(F)*/
                                   /*BAIXA_PERDA(I)*/AND T.DATA_BAIXA_PERDA IS NULL/*BAIXA_PERDA(F)*/
                                   /*BORDERO(I)*/AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO/*BORDERO(F)*/
                                   /*VENCIMENTO(I)*/AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND T.DATA_EMISSAO <= :DATA_BASE/*VENCIMENTO(F)*/
                                   /*EMISSAO(I)*/AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL/*EMISSAO(F)*/
                                /*QUEBRA_RESUMO*/
                                /*FILTRO*/
                                /*LIQUIDADOS(I)*/
                                UNION ALL
                                /*PENDENTES(F)*/
                                /* Recebimentos de titulos */
                                SELECT 'TIT' TIPO_DOC,
                                       'L' TIPO,
                                       'RT' TIPO_LIQUIDACAO,
                                       T.SEQUENCIAL_TITULO_RECEBER SEQUENCIAL_TITULO_RECEBER,
                                       T.SEQUENCIAL_TITULO_RECEBER CHAVE,
                                       T.VALOR VALOR,
                                       NVL(R.VALOR_BRUTO,0) VALOR_BRUTO,
                                       NVL(R.ACRESCIMO1,0) + NVL(R.ACRESCIMO2,0) ACRESCIMO,
                                       NVL(R.DESCONTO1,0) + NVL(R.DESCONTO2,0) DESCONTO,
                                       NVL(R.VALOR_LIQUIDO,0) VALOR_LIQUIDO,
                                       NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) VALOR_ABERTO,
                                       0 VALOR_RECEBIDO,
                                       QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO,
                                       T.CODIGO_INDICE CODIGO_INDICE,
                                       I.DESCRICAO DESCRICAO_INDICE,
                                       R.DATA DATA_LIQUIDACAO
                                  FROM QUIRA_FIN.TITULO_RECEBER T
                                  INNER JOIN QUIRA_FIN.RECEBIMENTO_TITULO R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                  INNER JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
                                  LEFT OUTER JOIN QUIRA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
                                  LEFT OUTER JOIN QUIRA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                                  LEFT OUTER JOIN QUIRA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
                                  LEFT OUTER JOIN QUIRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
                                  LEFT OUTER JOIN QUIRA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                                  LEFT OUTER JOIN QUIRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
                                  LEFT OUTER JOIN QUIRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA,
                                       QUIRA_FIN.INDICE I
                                 WHERE NVL(T.CODIGO_OBJETO_CUSTO,0.1) = DECODE(:CODIGO_OBJETO_CUSTO, 0, NVL(T.CODIGO_OBJETO_CUSTO,0.1), :CODIGO_OBJETO_CUSTO)
                                   AND NOT EXISTS (SELECT 1
                                                     FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER RTR
                                                     INNER JOIN QUIRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RTR.SEQUENCIAL_NOTA_SAIDA
                                                    WHERE RTR.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                                      AND NS.SITUACAO IN ('C', 'R'))
                                   AND ((:TodasEmpresas = 1) or (:TodasEmpresas = 0 and T.CODIGO_EMPRESA IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 2)))
                                   AND NVL(T.CODIGO_EMPRESA_LOCAL,0) = DECODE(:EMPRESA_LOCAL, 0, NVL(T.CODIGO_EMPRESA_LOCAL,0), :EMPRESA_LOCAL)
                                   AND T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS)
                                   AND NVL(CLI.CGC,'X') = DECODE(:CLIENTE, NULL, NVL(CLI.CGC,'X'), :CLIENTE)
                                   AND NVL(CLI.CGC_MATRIZ,'X') = DECODE(:CLIENTE_MATRIZ, NULL, NVL(CLI.CGC_MATRIZ,'X'), :CLIENTE_MATRIZ)
                                   AND NVL(CLI.CODIGO_CLIENTE,0) = DECODE(:CODIGO_CLIENTE, 0, NVL(CLI.CODIGO_CLIENTE,0), :CODIGO_CLIENTE)
                                   AND NVL(T.ID_ESPECIE_COBRANCA,0) = DECODE(:ESPECIE_COBRANCA, 0, NVL(T.ID_ESPECIE_COBRANCA,0), :ESPECIE_COBRANCA)
                                   AND NVL(T.CODIGO_BANCO,0) = DECODE(:BANCO, 0, NVL(T.CODIGO_BANCO,0), :BANCO)
                                   AND NVL(T.CODIGO_REPRESENTANTE,0) = DECODE(:REPRESENTANTE, 0, NVL(T.CODIGO_REPRESENTANTE,0), :REPRESENTANTE)
                                   AND NVL(CLI.SEQUENCIAL_REGIAO_VENDA,0) = DECODE(:REGIAO, 0, NVL(CLI.SEQUENCIAL_REGIAO_VENDA,0), :REGIAO)
                                   AND NVL(CLI.SEQUENCIAL_TIPO_CLIENTE,0) = DECODE(:TIPO_CLIENTE, 0, NVL(CLI.SEQUENCIAL_TIPO_CLIENTE,0), :TIPO_CLIENTE)
                                   AND T.ORIGEM IN (SELECT CARACTER FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 5)
                                   AND (((:LISTAR_TITULOS_BORDERO = 0) AND (T.SEQUENCIAL_BORDERO IS NULL)) OR (:LISTAR_TITULOS_BORDERO = 1))
                                   AND R.DATA <= :DATA_BASE
                                   AND R.CODIGO_TIPO_BAIXA                = DECODE(:TIPO_BAIXA, 1, :COD_TIPO_BAIXA, R.CODIGO_TIPO_BAIXA)
                                   AND :liquidados = 'S'
                                   AND T.CODIGO_INDICE                    = I.CODIGO_INDICE
                                   /*ESPECIE(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 3)/*ESPECIE(F)*/
                                   /*ESPECIEDESC(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO NOT IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 4)/*ESPECIEDESC(F)*/
                                   /*BAIXA_PERDA(I)*/AND T.DATA_BAIXA_PERDA IS NULL/*BAIXA_PERDA(F)*/
                                   /*BORDERO(I)*/AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO/*BORDERO(F)*/
                                   /*VENCIMENTO(I)*/AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND T.DATA_EMISSAO <= :DATA_BASE/*VENCIMENTO(F)*/
                                   /*BAIXA(I)*/AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL/*BAIXA(F)*/
                                   /*EMISSAO(I)*/AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND R.DATA <= :DATA_BASE/*EMISSAO(F)*/
                                   /*BAIXA_CANCELAMENTO(I)*/AND B.TIPO <> 'N'/*BAIXA_CANCELAMENTO(F)*/
                                /*QUEBRA_RESUMO*/
                                /*FILTRO*/
                                UNION ALL
                                /* Recebimentos por cheque */
                                SELECT 'TIT' TIPO_DOC,
                                       'L' TIPO,
                                       'RC' TIPO_LIQUIDACAO,
                                       T.SEQUENCIAL_TITULO_RECEBER SEQUENCIAL_TITULO_RECEBER,
                                       T.SEQUENCIAL_TITULO_RECEBER CHAVE,
                                       T.VALOR VALOR,
                                       NVL(R.VALOR_BRUTO,0) VALOR_BRUTO,
                                       NVL(R.ACRESCIMO1,0) + NVL(R.ACRESCIMO2,0) ACRESCIMO,
                                       NVL(R.DESCONTO1,0) + NVL(R.DESCONTO2,0) DESCONTO,
                                       NVL(R.VALOR_LIQUIDO,0) VALOR_LIQUIDO,
                                       NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) VALOR_ABERTO,
                                       0 VALOR_RECEBIDO,
                                       QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO,
                                       T.CODIGO_INDICE CODIGO_INDICE,
                                       I.DESCRICAO DESCRICAO_INDICE,
                                       R.DATA DATA_LIQUIDACAO
                                  FROM QUIRA_FIN.TITULO_RECEBER T
                                  INNER JOIN QUIRA_FIN.RECEBIMENTO_TITULO_CHEQUE R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                  INNER JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
                                  LEFT OUTER JOIN QUIRA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
                                  LEFT OUTER JOIN QUIRA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                                  LEFT OUTER JOIN QUIRA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
                                  LEFT OUTER JOIN QUIRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
                                  LEFT OUTER JOIN QUIRA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                                  LEFT OUTER JOIN QUIRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
                                  LEFT OUTER JOIN QUIRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA,
                                       QUIRA_FIN.INDICE I
                                 WHERE NVL(T.CODIGO_OBJETO_CUSTO,0.1) = DECODE(:CODIGO_OBJETO_CUSTO, 0, NVL(T.CODIGO_OBJETO_CUSTO,0.1), :CODIGO_OBJETO_CUSTO)
                                   AND NOT EXISTS (SELECT 1
                                                     FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER RTR
                                                     INNER JOIN QUIRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RTR.SEQUENCIAL_NOTA_SAIDA
                                                    WHERE RTR.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                                      AND NS.SITUACAO IN ('C', 'R'))
                                   AND ((:TodasEmpresas = 1) or (:TodasEmpresas = 0 and T.CODIGO_EMPRESA IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 2)))
                                   AND NVL(T.CODIGO_EMPRESA_LOCAL,0) = DECODE(:EMPRESA_LOCAL, 0, NVL(T.CODIGO_EMPRESA_LOCAL,0), :EMPRESA_LOCAL)
                                   AND T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS)
                                   AND NVL(CLI.CGC,'X') = DECODE(:CLIENTE, NULL, NVL(CLI.CGC,'X'), :CLIENTE)
                                   AND NVL(CLI.CGC_MATRIZ,'X') = DECODE(:CLIENTE_MATRIZ, NULL, NVL(CLI.CGC_MATRIZ,'X'), :CLIENTE_MATRIZ)
                                   AND NVL(CLI.CODIGO_CLIENTE,0) = DECODE(:CODIGO_CLIENTE, 0, NVL(CLI.CODIGO_CLIENTE,0), :CODIGO_CLIENTE)
                                   AND NVL(T.ID_ESPECIE_COBRANCA,0) = DECODE(:ESPECIE_COBRANCA, 0, NVL(T.ID_ESPECIE_COBRANCA,0), :ESPECIE_COBRANCA)
                                   AND NVL(T.CODIGO_BANCO,0) = DECODE(:BANCO, 0, NVL(T.CODIGO_BANCO,0), :BANCO)
                                   AND NVL(T.CODIGO_REPRESENTANTE,0) = DECODE(:REPRESENTANTE, 0, NVL(T.CODIGO_REPRESENTANTE,0), :REPRESENTANTE)
                                   AND NVL(CLI.SEQUENCIAL_REGIAO_VENDA,0) = DECODE(:REGIAO, 0, NVL(CLI.SEQUENCIAL_REGIAO_VENDA,0), :REGIAO)
                                   AND NVL(CLI.SEQUENCIAL_TIPO_CLIENTE,0) = DECODE(:TIPO_CLIENTE, 0, NVL(CLI.SEQUENCIAL_TIPO_CLIENTE,0), :TIPO_CLIENTE)
                                   AND T.ORIGEM IN (SELECT CARACTER FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 5)
                                   AND (((:LISTAR_TITULOS_BORDERO = 0) AND (T.SEQUENCIAL_BORDERO IS NULL)) OR (:LISTAR_TITULOS_BORDERO = 1))
                                   AND R.DATA <= :DATA_BASE
                                   AND R.CODIGO_TIPO_BAIXA                = DECODE(:TIPO_BAIXA, 1, :COD_TIPO_BAIXA, R.CODIGO_TIPO_BAIXA)
                                   AND :liquidados = 'S'
                                   AND T.CODIGO_INDICE                    = I.CODIGO_INDICE
                                   /*ESPECIE(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 3)/*ESPECIE(F)*/
                                   /*ESPECIEDESC(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO NOT IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 4)/*ESPECIEDESC(F)*/
                                   /*BAIXA_PERDA(I)*/AND T.DATA_BAIXA_PERDA IS NULL/*BAIXA_PERDA(F)*/
                                   /*BORDERO(I)*/AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO/*BORDERO(F)*/
                                   /*VENCIMENTO(I)*/AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND T.DATA_EMISSAO <= :DATA_BASE AND R.DATA <= :DATA_BASE/*VENCIMENTO(F)*/
                                   /*BAIXA(I)*/AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL/*BAIXA(F)*/
                                   /*EMISSAO(I)*/AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND R.DATA <= :DATA_BASE/*EMISSAO(F)*/
                                   /*BAIXA_CANCELAMENTO(I)*/AND B.TIPO <> 'N'/*BAIXA_CANCELAMENTO(F)*/
                                /*QUEBRA_RESUMO*/
                                /*FILTRO*/
                                UNION ALL
                                /* Recebimentos por fatura */
                                SELECT 'TIT' TIPO_DOC,
                                       'L' TIPO,
                                       'RF' TIPO_LIQUIDACAO,
                                       T.SEQUENCIAL_TITULO_RECEBER SEQUENCIAL_TITULO_RECEBER,
                                       T.SEQUENCIAL_TITULO_RECEBER CHAVE,
                                       T.VALOR VALOR,
                                       NVL(R.VALOR_BRUTO,0) VALOR_BRUTO,
                                       NVL(R.ACRESCIMO1,0) + NVL(R.ACRESCIMO2,0) ACRESCIMO,
                                       NVL(R.DESCONTO1,0) + NVL(R.DESCONTO2,0) DESCONTO,
                                       R.VALOR_LIQUIDO VALOR_LIQUIDO,
                                       NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) VALOR_ABERTO,
                                       0 VALOR_RECEBIDO,
                                       QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO,
                                       T.CODIGO_INDICE CODIGO_INDICE,
                                       I.DESCRICAO DESCRICAO_INDICE,
                                       R.DATA DATA_LIQUIDACAO
                                  FROM QUIRA_FIN.TITULO_RECEBER T
                                  INNER JOIN QUIRA_FIN.RECEBIMENTO_FATURA R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                  INNER JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
                                  LEFT OUTER JOIN QUIRA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
                                  LEFT OUTER JOIN QUIRA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                                  LEFT OUTER JOIN QUIRA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
                                  LEFT OUTER JOIN QUIRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
                                  LEFT OUTER JOIN QUIRA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                                  LEFT OUTER JOIN QUIRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
                                  INNER JOIN QUIRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA,
                                       QUIRA_FIN.INDICE I
                                 WHERE NVL(T.CODIGO_OBJETO_CUSTO,0.1) = DECODE(:CODIGO_OBJETO_CUSTO, 0, NVL(T.CODIGO_OBJETO_CUSTO,0.1), :CODIGO_OBJETO_CUSTO)
                                   AND NOT EXISTS (SELECT 1
                                                     FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER RTR
                                                     INNER JOIN QUIRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RTR.SEQUENCIAL_NOTA_SAIDA
                                                    WHERE RTR.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                                      AND NS.SITUACAO IN ('C', 'R'))
                                   AND ((:TodasEmpresas = 1) or (:TodasEmpresas = 0 and T.CODIGO_EMPRESA IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 2)))
                                   AND NVL(T.CODIGO_EMPRESA_LOCAL,0) = DECODE(:EMPRESA_LOCAL, 0, NVL(T.CODIGO_EMPRESA_LOCAL,0), :EMPRESA_LOCAL)
                                   AND T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS)
                                   AND NVL(CLI.CGC,'X') = DECODE(:CLIENTE, NULL, NVL(CLI.CGC,'X'), :CLIENTE)
                                   AND NVL(CLI.CGC_MATRIZ,'X') = DECODE(:CLIENTE_MATRIZ, NULL, NVL(CLI.CGC_MATRIZ,'X'), :CLIENTE_MATRIZ)
                                   AND NVL(CLI.CODIGO_CLIENTE,0) = DECODE(:CODIGO_CLIENTE, 0, NVL(CLI.CODIGO_CLIENTE,0), :CODIGO_CLIENTE)
                                   AND NVL(T.ID_ESPECIE_COBRANCA,0) = DECODE(:ESPECIE_COBRANCA, 0, NVL(T.ID_ESPECIE_COBRANCA,0), :ESPECIE_COBRANCA)
                                   AND NVL(T.CODIGO_BANCO,0) = DECODE(:BANCO, 0, NVL(T.CODIGO_BANCO,0), :BANCO)
                                   AND NVL(T.CODIGO_REPRESENTANTE,0) = DECODE(:REPRESENTANTE, 0, NVL(T.CODIGO_REPRESENTANTE,0), :REPRESENTANTE)
                                   AND NVL(CLI.SEQUENCIAL_REGIAO_VENDA,0) = DECODE(:REGIAO, 0, NVL(CLI.SEQUENCIAL_REGIAO_VENDA,0), :REGIAO)
                                   AND NVL(CLI.SEQUENCIAL_TIPO_CLIENTE,0) = DECODE(:TIPO_CLIENTE, 0, NVL(CLI.SEQUENCIAL_TIPO_CLIENTE,0), :TIPO_CLIENTE)
                                   AND T.ORIGEM IN (SELECT CARACTER FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 5)
                                   AND (((:LISTAR_TITULOS_BORDERO = 0) AND (T.SEQUENCIAL_BORDERO IS NULL)) OR (:LISTAR_TITULOS_BORDERO = 1))
                                   AND R.DATA <= :DATA_BASE
                                   AND R.CODIGO_TIPO_BAIXA                = DECODE(:TIPO_BAIXA, 1, :COD_TIPO_BAIXA, R.CODIGO_TIPO_BAIXA)
                                   AND :liquidados = 'S'
                                   AND B.TIPO IN ('D', 'F', 'N', 'CD')
                                   AND T.CODIGO_INDICE                    = I.CODIGO_INDICE
                                   /*ESPECIE(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 3)/*ESPECIE(F)*/
                                   /*ESPECIEDESC(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO NOT IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 4)/*ESPECIEDESC(F)*/
                                   /*BAIXA_PERDA(I)*/AND T.DATA_BAIXA_PERDA IS NULL/*BAIXA_PERDA(F)*/
                                   /*BORDERO(I)*/AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO/*BORDERO(F)*/
                                   /*VENCIMENTO(I)*/AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND T.DATA_EMISSAO <= :DATA_BASE AND R.DATA <= :DATA_BASE/*VENCIMENTO(F)*/
                                   /*BAIXA(I)*/AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL/*BAIXA(F)*/
                                   /*EMISSAO(I)*/AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND R.DATA <= :DATA_BASE/*EMISSAO(F)*/
                                   /*BAIXA_CANCELAMENTO(I)*/AND B.TIPO <> 'N'/*BAIXA_CANCELAMENTO(F)*/
                                /*QUEBRA_RESUMO*/
                                /*FILTRO*/
                                /*LIQUIDADOS(F)*/
                                       ) X
                               ) X
                         WHERE X.VALOR_LIQUIDO > 0
                           AND NVL(X.CODIGO_INDICE,0) = DECODE(:Indice, 0, NVL(X.CODIGO_INDICE,0), :Indice)
                       ) REL
                 GROUP BY REL.SEQUENCIAL_TITULO_RECEBER, REL.TIPO_DOC, REL.CODIGO_INDICE, REL.DESCRICAO_INDICE
               ) TIT
         GROUP BY TIT.CODIGO_INDICE, TIT.DESCRICAO_INDICE
       ) RES
 ORDER BY RES.Codigo_Indice
