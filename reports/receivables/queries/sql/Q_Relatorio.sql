SELECT TMP.*,
       QUIRA_FIN.PKG_CLIENTE.LIMITE_CREDITO(TMP.CODIGO_CLIENTE) LIMITE_CREDITO,
       TMP.VALOR_ABERTO VALOR_PENDENTE,
       CASE WHEN TMP.ATRASO < 0 THEN NULL ELSE TMP.ATRASO END DIAS_ATRASO,
       SUM(DECODE(:PENDENTES, 'S', DECODE(:LIQUIDADOS, 'S', DECODE(TMP.VALOR_LIQUIDADO, 0, QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TMP.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE), TMP.VALOR_LIQUIDADO), QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TMP.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)), TMP.VALOR_LIQUIDADO)) OVER (PARTITION BY %SEPARACAO%%QUEBRA%, DECODE(:PENDENTES, 'S', DECODE(:LIQUIDADOS, 'S', TMP.TIPO_SIT, 0), 0) ORDER BY TMP.DESC_OBJ_CUSTO, %QUEBRA%, TMP.DATA_VENCIMENTO, TMP.ESPECIE, TMP.NUMERO_TITULO, TMP.QTD_TITULO, DECODE(:PENDENTES, 'S', DECODE(:LIQUIDADOS, 'S', TMP.TIPO_SIT, 0), 0) rows unbounded preceding) ACUMULADO,
       :DATA_INICIAL P_DATA_INICIAL,
       :DATA_FINAL P_DATA_FINAL,
       :SEQUENCIAL_BORDERO SEQUENCIAL_BORDERO,
       Count(distinct TMP.Codigo_Indice) over(%PARTICAO_SEPARACAO%) qtd_indices,
       DECODE(TMP.QTD_TITULO,1,TMP.VALOR_TITULO,0) VALOR
  FROM (
        SELECT REL.*,
               ENT.CONTATO_FINANCEIRO,
               DECODE(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE), 0, 2, 1) TIPO_SIT,
               DECODE(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE), 0, TRUNC(REL.DATA_LIQUIDACAO) - TRUNC(REL.DATA_VENCIMENTO), TRUNC(:DATA_BASE) - TRUNC(REL.DATA_VENCIMENTO)) ATRASO,
               DECODE(REL.TIPO, 'A', DECODE(REL.TIPO_DOC, 'TIT', NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) + NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_MORA(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0), 0), NULL) VALOR_ACRESCIMOS,
               DECODE(:LIQUIDADOS, 'S', 0, DECODE(REL.TIPO, 'A', DECODE(REL.TIPO_DOC, 'TIT', NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_DESCONTO(REL.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0), 0), NULL)) VALOR_DESCONTOS,
               DECODE(REL.NEGOCIADO_BORDERO, NULL, 'EM CARTEIRA', REL.NEGOCIADO_BORDERO) NEGOCIADO,
               DECODE(REL.TIPO,'L',REL.VALOR_LIQUIDO,DECODE(:PENDENTES,'S',DECODE(:LIQUIDADOS,'S',VALOR_RECEBIDO,0))) VALOR_LIQUIDADO,
               DECODE(REL.TIPO,'L',REL.VALOR_LIQUIDO,0) LIQUIDADO_SOMADO,
               COUNT(*) OVER (partition by %SEPARACAO%REL.COD_OBJ_CUSTO, %QUEBRA%, REL.DATA_VENCIMENTO, REL.ESPECIE, REL.NUMERO_TITULO ORDER BY REL.COD_OBJ_CUSTO, REL.CODIGO_CLIENTE, REL.DATA_VENCIMENTO, REL.ESPECIE, REL.NUMERO_TITULO, REL.TIPO, REL.DATA_LIQUIDACAO, DECODE(REL.TIPO_LIQUIDACAO, 'RT', 1, 'RC', 2, 'RF', 3, 0), REL.SEQ_LIQUIDACAO rows unbounded preceding) QTD_TITULO
          FROM (
                SELECT X.TIPO_DOC,
                       X.TIPO,
                       X.TIPO_LIQUIDACAO,
                       X.ESPECIE,
                       X.SEQUENCIAL_TITULO_RECEBER,
                       X.NUMERO_TITULO,
                       X.CODIGO_EMPRESA,
                       X.DATA_EMISSAO,
                       X.DATA_VENCIMENTO,
                       X.DATA_VENCIMENTO_ORIGINAL,
                       X.CHAVE,
                       X.CODIGO_BANCO,
                       X.CODIGO_CLIENTE,
                       X.ID_ENTIDADE,
                       X.SACADO,
                       X.CLIENTE,
                       X.FONE,
                       X.VALOR VALOR_TITULO,
                       X.TIPO_BAIXA,
                       X.DATA_LIQUIDACAO,
                       X.VALOR_BRUTO,
                       X.ACRESCIMO,
                       X.DESCONTO,
                       X.TIPO_AGRUPAMENTO,
                       X.VALOR_LIQUIDO,
                       DECODE( ROW_NUMBER() OVER(PARTITION BY CHAVE, TIPO_DOC ORDER BY CHAVE, TIPO_DOC, DECODE(SIGN(VALOR_LIQUIDO), 1, 0, 1), TIPO, DECODE(TIPO_LIQUIDACAO, 'RT', 1, 'RC', 2, 'RF', 3, 0), SEQ_LIQUIDACAO), 1, X.VALOR_ABERTO, 0) VALOR_ABERTO,
                       X.NEGOCIADO_BORDERO,
                       X.ID_ESPECIE_COBRANCA,
                       X.ESPECIE_COBRANCA,
                       X.DESC_ESPECIE_COBRANCA,
                       X.CODIGO_REPRESENTANTE,
                       X.REPRESENTANTE,
                       X.VALOR_RECEBIDO,
                       DECODE( ROW_NUMBER() OVER(PARTITION BY CHAVE, TIPO_DOC ORDER BY CHAVE, TIPO_DOC, DECODE(SIGN(VALOR_LIQUIDO), 1, 0, 1), TIPO, DECODE(TIPO_LIQUIDACAO, 'RT', 1, 'RC', 2, 'RF', 3, 0), SEQ_LIQUIDACAO), 1, X.VALOR_ATUALIZADO, 0) VALOR_ATUALIZADO,
                       X.COD_OBJ_CUSTO,
                       X.DESC_OBJ_CUSTO,
                       X.P_OBJETO_CUSTO,
                       X.CODIGO_INDICE,
                       X.SEQ_LIQUIDACAO,
                       DECODE( ROW_NUMBER() OVER(PARTITION BY CHAVE, TIPO_DOC ORDER BY CHAVE, TIPO_DOC, DECODE(SIGN(VALOR_LIQUIDO), 1, 0, 1), TIPO, DECODE(TIPO_LIQUIDACAO, 'RT', 1, 'RC', 2, 'RF', 3, 0), SEQ_LIQUIDACAO), 1, X.ABATIMENTO, 0) ABATIMENTO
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
                               E.CODIGO_ESPECIE ESPECIE,
                               T.SEQUENCIAL_TITULO_RECEBER SEQUENCIAL_TITULO_RECEBER,
                               T.NUMERO_TITULO NUMERO_TITULO,
                               T.CODIGO_EMPRESA CODIGO_EMPRESA,
                               T.DATA_EMISSAO DATA_EMISSAO,
                               T.DATA_VENCIMENTO DATA_VENCIMENTO,
                               T.DATA_VENCIMENTO_ORIGINAL DATA_VENCIMENTO_ORIGINAL,
                               T.SEQUENCIAL_TITULO_RECEBER CHAVE,
                               T.CODIGO_BANCO CODIGO_BANCO,
                               CLI.CODIGO_CLIENTE CODIGO_CLIENTE,
                               CLI.ID_ENTIDADE ID_ENTIDADE,
                               CLI.RAZAO_SOCIAL||' - '||TO_CHAR(CLI.CODIGO_CLIENTE) SACADO,
                               TO_CHAR(CLI.CODIGO_CLIENTE)||' - '||(CLI.RAZAO_SOCIAL) CLIENTE,
                               CLI.FONE FONE,
                               T.VALOR VALOR,
                               CAST(NULL AS INTEGER) TIPO_BAIXA,
                               CAST(NULL AS DATE) DATA_LIQUIDACAO,
                               0 VALOR_BRUTO,
                               0 ACRESCIMO,
                               0 DESCONTO,
                               decode(A.tipo_agrupamento,0,'Atacado',1,'Varejo','') TIPO_AGRUPAMENTO,
                               NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) VALOR_LIQUIDO,
                               NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) VALOR_ABERTO,
                               SUBSTR(QUIRA_FIN.NEGOCIADO_BORDERO(T.SEQUENCIAL_BORDERO),1,100) NEGOCIADO_BORDERO,
                               T.ID_ESPECIE_COBRANCA ID_ESPECIE_COBRANCA,
                               SUBSTR(COB.DESCRICAO,0,3) ESPECIE_COBRANCA,
                               COB.DESCRICAO DESC_ESPECIE_COBRANCA,
                               T.CODIGO_REPRESENTANTE CODIGO_REPRESENTANTE,
                               RE.RAZAO_SOCIAL||' - '||TO_CHAR(RE.CODIGO_REPRESENTANTE) REPRESENTANTE,
                               QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_RECEBIDO,
                               QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO,
                               nvl(T.CODIGO_OBJETO_CUSTO,0.1) COD_OBJ_CUSTO,
                               DECODE(O.DESCRICAO,'', 'Sem Objeto de Custo', O.DESCRICAO) DESC_OBJ_CUSTO,
                               DECODE(:CODIGO_OBJETO_CUSTO,0,'< Todos >', O.DESCRICAO) P_OBJETO_CUSTO,
                               T.CODIGO_INDICE CODIGO_INDICE,
                               0 SEQ_LIQUIDACAO
                          FROM QUIRA_FIN.TITULO_RECEBER T
                          INNER JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
                          LEFT OUTER JOIN QUIRA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
                          LEFT OUTER JOIN QUIRA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                          LEFT OUTER JOIN QUIRA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
                          LEFT OUTER JOIN QUIRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
                          LEFT OUTER JOIN QUIRA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                          LEFT OUTER JOIN QUIRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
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
                           AND QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) > 0
                           /*ESPECIE(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 3)/*ESPECIE(F)*/
                           /*ESPECIEDESC(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO NOT IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 4)/*ESPECIEDESC(F)*/
                           /*BAIXA_PERDA(I)*/AND T.DATA_BAIXA_PERDA IS NULL/*BAIXA_PERDA(F)*/
                           /*BORDERO(I)*/AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO/*BORDERO(F)*/
                           /*VENCIMENTO(I)*/AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND T.DATA_EMISSAO <= :DATA_BASE/*VENCIMENTO(F)*/
                           /*EMISSAO(I)*/AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL/*EMISSAO(F)*/
                        /*FILTRO*/
                        /*LIQUIDADOS(I)*/
                        UNION ALL
                        /*PENDENTES(F)*/
                        /* Recebimentos de titulos */
                        SELECT 'TIT' TIPO_DOC,
                               'L' TIPO,
                               'RT' TIPO_LIQUIDACAO,
                               E.CODIGO_ESPECIE ESPECIE,
                               T.SEQUENCIAL_TITULO_RECEBER SEQUENCIAL_TITULO_RECEBER,
                               T.NUMERO_TITULO NUMERO_TITULO,
                               T.CODIGO_EMPRESA CODIGO_EMPRESA,
                               T.DATA_EMISSAO DATA_EMISSAO,
                               T.DATA_VENCIMENTO DATA_VENCIMENTO,
                               T.DATA_VENCIMENTO_ORIGINAL DATA_VENCIMENTO_ORIGINAL,
                               T.SEQUENCIAL_TITULO_RECEBER CHAVE,
                               T.CODIGO_BANCO CODIGO_BANCO,
                               CLI.CODIGO_CLIENTE CODIGO_CLIENTE,
                               CLI.ID_ENTIDADE ID_ENTIDADE,
                               CLI.RAZAO_SOCIAL||' - '||TO_CHAR(CLI.CODIGO_CLIENTE) SACADO,
                               TO_CHAR(CLI.CODIGO_CLIENTE)||' - '||(CLI.RAZAO_SOCIAL) CLIENTE,
                               CLI.FONE FONE,
                               T.VALOR VALOR,
                               R.CODIGO_TIPO_BAIXA TIPO_BAIXA,
                               R.DATA DATA_LIQUIDACAO,
                               NVL(R.VALOR_BRUTO,0) VALOR_BRUTO,
                               NVL(R.ACRESCIMO1,0) + NVL(R.ACRESCIMO2,0) ACRESCIMO,
                               NVL(R.DESCONTO1,0) + NVL(R.DESCONTO2,0) DESCONTO,
                               decode(A.tipo_agrupamento,0,'Atacado',1,'Varejo','') TIPO_AGRUPAMENTO,
                               NVL(R.VALOR_LIQUIDO,0) VALOR_LIQUIDO,
                               NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) VALOR_ABERTO,
                               SUBSTR(QUIRA_FIN.NEGOCIADO_BORDERO(T.SEQUENCIAL_BORDERO),1,100) NEGOCIADO_BORDERO,
                               T.ID_ESPECIE_COBRANCA ID_ESPECIE_COBRANCA,
                               SUBSTR(COB.DESCRICAO,0,3) ESPECIE_COBRANCA,
                               COB.DESCRICAO DESC_ESPECIE_COBRANCA,
                               T.CODIGO_REPRESENTANTE CODIGO_REPRESENTANTE,
                               RE.RAZAO_SOCIAL||' - '||TO_CHAR(RE.CODIGO_REPRESENTANTE) REPRESENTANTE,
                               0 VALOR_RECEBIDO,
                               0 VALOR_ATUALIZADO,
                               nvl(T.CODIGO_OBJETO_CUSTO,0.1) COD_OBJ_CUSTO,
                               DECODE(O.DESCRICAO,'', 'Sem Objeto de Custo', O.DESCRICAO) DESC_OBJ_CUSTO,
                               DECODE(:CODIGO_OBJETO_CUSTO,0,'< Todos >', O.DESCRICAO) P_OBJETO_CUSTO,
                               T.CODIGO_INDICE CODIGO_INDICE,
                               R.SEQUENCIAL_RECEBIMENTO SEQ_LIQUIDACAO
                          FROM QUIRA_FIN.TITULO_RECEBER T
                          INNER JOIN QUIRA_FIN.RECEBIMENTO_TITULO R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                          INNER JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
                          LEFT OUTER JOIN QUIRA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
                          LEFT OUTER JOIN QUIRA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                          LEFT OUTER JOIN QUIRA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
                          LEFT OUTER JOIN QUIRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
                          LEFT OUTER JOIN QUIRA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                          LEFT OUTER JOIN QUIRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
                          LEFT OUTER JOIN QUIRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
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
                           /*ESPECIE(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 3)/*ESPECIE(F)*/
                           /*ESPECIEDESC(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO NOT IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 4)/*ESPECIEDESC(F)*/
                           /*BAIXA_PERDA(I)*/AND T.DATA_BAIXA_PERDA IS NULL/*BAIXA_PERDA(F)*/
                           /*BORDERO(I)*/AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO/*BORDERO(F)*/
                           /*VENCIMENTO(I)*/AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND T.DATA_EMISSAO <= :DATA_BASE/*VENCIMENTO(F)*/
                           /*BAIXA(I)*/AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL/*BAIXA(F)*/
                           /*EMISSAO(I)*/AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND R.DATA <= :DATA_BASE/*EMISSAO(F)*/
                           /*BAIXA_CANCELAMENTO(I)*/AND B.TIPO <> 'N'/*BAIXA_CANCELAMENTO(F)*/
                        /*FILTRO*/
                        UNION ALL
                        /* Baixas por instrucao */
                        SELECT 'TIT' TIPO_DOC,
                               'L' TIPO,
                               'RT' TIPO_LIQUIDACAO,
                               E.CODIGO_ESPECIE ESPECIE,
                               T.SEQUENCIAL_TITULO_RECEBER SEQUENCIAL_TITULO_RECEBER,
                               T.NUMERO_TITULO NUMERO_TITULO,
                               T.CODIGO_EMPRESA CODIGO_EMPRESA,
                               T.DATA_EMISSAO DATA_EMISSAO,
                               T.DATA_VENCIMENTO DATA_VENCIMENTO,
                               T.DATA_VENCIMENTO_ORIGINAL DATA_VENCIMENTO_ORIGINAL,
                               T.SEQUENCIAL_TITULO_RECEBER CHAVE,
                               T.CODIGO_BANCO CODIGO_BANCO,
                               CLI.CODIGO_CLIENTE CODIGO_CLIENTE,
                               CLI.ID_ENTIDADE ID_ENTIDADE,
                               CLI.RAZAO_SOCIAL||' - '||TO_CHAR(CLI.CODIGO_CLIENTE) SACADO,
                               TO_CHAR(CLI.CODIGO_CLIENTE)||' - '||(CLI.RAZAO_SOCIAL) CLIENTE,
                               CLI.FONE FONE,
                               T.VALOR VALOR,
                               CAST(NULL AS INTEGER) TIPO_BAIXA,
                               T.DATA_BAIXA DATA_LIQUIDACAO,
                               NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, T.DATA_BAIXA - 1),0) VALOR_BRUTO,
                               0 ACRESCIMO,
                               0 DESCONTO,
                               decode(A.tipo_agrupamento,0,'Atacado',1,'Varejo','') TIPO_AGRUPAMENTO,
                               NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, T.DATA_BAIXA - 1),0) VALOR_LIQUIDO,
                               NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) VALOR_ABERTO,
                               SUBSTR(QUIRA_FIN.NEGOCIADO_BORDERO(T.SEQUENCIAL_BORDERO),1,100) NEGOCIADO_BORDERO,
                               T.ID_ESPECIE_COBRANCA ID_ESPECIE_COBRANCA,
                               SUBSTR(COB.DESCRICAO,0,3) ESPECIE_COBRANCA,
                               COB.DESCRICAO DESC_ESPECIE_COBRANCA,
                               T.CODIGO_REPRESENTANTE CODIGO_REPRESENTANTE,
                               RE.RAZAO_SOCIAL||' - '||TO_CHAR(RE.CODIGO_REPRESENTANTE) REPRESENTANTE,
                               QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER, T.DATA_BAIXA + 1) VALOR_RECEBIDO,
                               QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, T.DATA_BAIXA) VALOR_ATUALIZADO,
                               nvl(T.CODIGO_OBJETO_CUSTO,0.1) COD_OBJ_CUSTO,
                               DECODE(O.DESCRICAO,'', 'Sem Objeto de Custo', O.DESCRICAO) DESC_OBJ_CUSTO,
                               DECODE(:CODIGO_OBJETO_CUSTO,0,'< Todos >', O.DESCRICAO) P_OBJETO_CUSTO,
                               T.CODIGO_INDICE CODIGO_INDICE,
                               0 SEQ_LIQUIDACAO
                          FROM QUIRA_FIN.TITULO_RECEBER T
                          INNER JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
                          LEFT OUTER JOIN QUIRA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
                          LEFT OUTER JOIN QUIRA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                          LEFT OUTER JOIN QUIRA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
                          LEFT OUTER JOIN QUIRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
                          LEFT OUTER JOIN QUIRA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                          LEFT OUTER JOIN QUIRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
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
                           AND T.DATA_BAIXA IS NOT NULL
                           AND T.DATA_BAIXA <= :DATA_BASE
                           AND NVL(T.CODIGO_TIPO_BAIXA, 0) = DECODE(:TIPO_BAIXA, 1, :COD_TIPO_BAIXA, NVL(T.CODIGO_TIPO_BAIXA, 0))
                           AND :LIQUIDADOS = 'S'
                           AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.RECEBIMENTO_TITULO RX WHERE RX.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                           UNION ALL
                                           SELECT 1 FROM QUIRA_FIN.RECEBIMENTO_TITULO_CHEQUE RX WHERE RX.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                           UNION ALL
                                           SELECT 1 FROM QUIRA_FIN.RECEBIMENTO_FATURA RX WHERE RX.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
                           AND EXISTS (SELECT 1
                                         FROM QUIRA_FIN.INSTRUCAO_TITULO IB
                                        WHERE IB.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                                          AND IB.DATA = T.DATA_BAIXA
                                          /*BAIXA(I)*/AND IB.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL/*BAIXA(F)*/)
                           /*ESPECIE(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 3)/*ESPECIE(F)*/
                           /*ESPECIEDESC(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO NOT IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 4)/*ESPECIEDESC(F)*/
                           /*BAIXA_PERDA(I)*/AND T.DATA_BAIXA_PERDA IS NULL/*BAIXA_PERDA(F)*/
                           /*BORDERO(I)*/AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO/*BORDERO(F)*/
                           /*VENCIMENTO(I)*/AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND T.DATA_EMISSAO <= :DATA_BASE/*VENCIMENTO(F)*/
                           /*EMISSAO(I)*/AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL/*EMISSAO(F)*/
                        /*FILTRO*/
                        UNION ALL
                        /* Recebimentos por cheque */
                        SELECT 'TIT' TIPO_DOC,
                               'L' TIPO,
                               'RC' TIPO_LIQUIDACAO,
                               E.CODIGO_ESPECIE ESPECIE,
                               T.SEQUENCIAL_TITULO_RECEBER SEQUENCIAL_TITULO_RECEBER,
                               T.NUMERO_TITULO NUMERO_TITULO,
                               T.CODIGO_EMPRESA CODIGO_EMPRESA,
                               T.DATA_EMISSAO DATA_EMISSAO,
                               T.DATA_VENCIMENTO DATA_VENCIMENTO,
                               T.DATA_VENCIMENTO_ORIGINAL DATA_VENCIMENTO_ORIGINAL,
                               T.SEQUENCIAL_TITULO_RECEBER CHAVE,
                               T.CODIGO_BANCO CODIGO_BANCO,
                               CLI.CODIGO_CLIENTE CODIGO_CLIENTE,
                               CLI.ID_ENTIDADE ID_ENTIDADE,
                               CLI.RAZAO_SOCIAL||' - '||TO_CHAR(CLI.CODIGO_CLIENTE) SACADO,
                               TO_CHAR(CLI.CODIGO_CLIENTE)||' - '||(CLI.RAZAO_SOCIAL) CLIENTE,
                               CLI.FONE FONE,
                               T.VALOR VALOR,
                               R.CODIGO_TIPO_BAIXA TIPO_BAIXA,
                               R.DATA DATA_LIQUIDACAO,
                               NVL(R.VALOR_BRUTO,0) VALOR_BRUTO,
                               NVL(R.ACRESCIMO1,0) + NVL(R.ACRESCIMO2,0) ACRESCIMO,
                               NVL(R.DESCONTO1,0) + NVL(R.DESCONTO2,0) DESCONTO,
                               decode(A.tipo_agrupamento,0,'Atacado',1,'Varejo','') TIPO_AGRUPAMENTO,
                               NVL(R.VALOR_LIQUIDO,0) VALOR_LIQUIDO,
                               NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) VALOR_ABERTO,
                               SUBSTR(QUIRA_FIN.NEGOCIADO_BORDERO(T.SEQUENCIAL_BORDERO),1,100) NEGOCIADO_BORDERO,
                               T.ID_ESPECIE_COBRANCA ID_ESPECIE_COBRANCA,
                               SUBSTR(COB.DESCRICAO,0,3) ESPECIE_COBRANCA,
                               COB.DESCRICAO DESC_ESPECIE_COBRANCA,
                               T.CODIGO_REPRESENTANTE CODIGO_REPRESENTANTE,
                               RE.RAZAO_SOCIAL||' - '||TO_CHAR(RE.CODIGO_REPRESENTANTE) REPRESENTANTE,
                               0 VALOR_RECEBIDO,
                               QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO,
                               nvl(T.CODIGO_OBJETO_CUSTO,0.1) COD_OBJ_CUSTO,
                               DECODE(O.DESCRICAO,'', 'Sem Objeto de Custo', O.DESCRICAO) DESC_OBJ_CUSTO,
                               DECODE(:CODIGO_OBJETO_CUSTO,0,'< Todos >', O.DESCRICAO) P_OBJETO_CUSTO,
                               T.CODIGO_INDICE CODIGO_INDICE,
                               R.SEQUENCIAL_RECEBIMENTO SEQ_LIQUIDACAO
                          FROM QUIRA_FIN.TITULO_RECEBER T
                          INNER JOIN QUIRA_FIN.RECEBIMENTO_TITULO_CHEQUE R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                          INNER JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
                          LEFT OUTER JOIN QUIRA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
                          LEFT OUTER JOIN QUIRA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                          LEFT OUTER JOIN QUIRA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
                          LEFT OUTER JOIN QUIRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
                          LEFT OUTER JOIN QUIRA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                          LEFT OUTER JOIN QUIRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
                          LEFT OUTER JOIN QUIRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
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
                           /*ESPECIE(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 3)/*ESPECIE(F)*/
                           /*ESPECIEDESC(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO NOT IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 4)/*ESPECIEDESC(F)*/
                           /*BAIXA_PERDA(I)*/AND T.DATA_BAIXA_PERDA IS NULL/*BAIXA_PERDA(F)*/
                           /*BORDERO(I)*/AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO/*BORDERO(F)*/
                           /*VENCIMENTO(I)*/AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND T.DATA_EMISSAO <= :DATA_BASE AND R.DATA <= :DATA_BASE/*VENCIMENTO(F)*/
                           /*BAIXA(I)*/AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL/*BAIXA(F)*/
                           /*EMISSAO(I)*/AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND R.DATA <= :DATA_BASE/*EMISSAO(F)*/
                           /*BAIXA_CANCELAMENTO(I)*/AND B.TIPO <> 'N'/*BAIXA_CANCELAMENTO(F)*/
                        /*FILTRO*/
                        UNION ALL
                        /* Recebimentos por fatura */
                        SELECT 'TIT' TIPO_DOC,
                               'L' TIPO,
                               'RF' TIPO_LIQUIDACAO,
                               E.CODIGO_ESPECIE ESPECIE,
                               T.SEQUENCIAL_TITULO_RECEBER SEQUENCIAL_TITULO_RECEBER,
                               T.NUMERO_TITULO NUMERO_TITULO,
                               T.CODIGO_EMPRESA CODIGO_EMPRESA,
                               T.DATA_EMISSAO DATA_EMISSAO,
                               T.DATA_VENCIMENTO DATA_VENCIMENTO,
                               T.DATA_VENCIMENTO_ORIGINAL DATA_VENCIMENTO_ORIGINAL,
                               T.SEQUENCIAL_TITULO_RECEBER CHAVE,
                               T.CODIGO_BANCO CODIGO_BANCO,
                               CLI.CODIGO_CLIENTE CODIGO_CLIENTE,
                               CLI.ID_ENTIDADE ID_ENTIDADE,
                               CLI.RAZAO_SOCIAL||' - '||TO_CHAR(CLI.CODIGO_CLIENTE) SACADO,
                               TO_CHAR(CLI.CODIGO_CLIENTE)||' - '||(CLI.RAZAO_SOCIAL) CLIENTE,
                               CLI.FONE FONE,
                               T.VALOR VALOR,
                               R.CODIGO_TIPO_BAIXA TIPO_BAIXA,
                               R.DATA DATA_LIQUIDACAO,
                               NVL(R.VALOR_BRUTO,0) VALOR_BRUTO,
                               NVL(R.ACRESCIMO1,0) + NVL(R.ACRESCIMO2,0) ACRESCIMO,
                               NVL(R.DESCONTO1,0) + NVL(R.DESCONTO2,0) DESCONTO,
                               decode(A.tipo_agrupamento,0,'Atacado',1,'Varejo','') TIPO_AGRUPAMENTO,
                               R.VALOR_LIQUIDO VALOR_LIQUIDO,
                               NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE),0) VALOR_ABERTO,
                               SUBSTR(QUIRA_FIN.NEGOCIADO_BORDERO(T.SEQUENCIAL_BORDERO),1,100) NEGOCIADO_BORDERO,
                               T.ID_ESPECIE_COBRANCA ID_ESPECIE_COBRANCA,
                               SUBSTR(COB.DESCRICAO,0,3) ESPECIE_COBRANCA,
                               COB.DESCRICAO DESC_ESPECIE_COBRANCA,
                               T.CODIGO_REPRESENTANTE CODIGO_REPRESENTANTE,
                               RE.RAZAO_SOCIAL||' - '||TO_CHAR(RE.CODIGO_REPRESENTANTE) REPRESENTANTE,
                               0 VALOR_RECEBIDO,
                               QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO,
                               nvl(T.CODIGO_OBJETO_CUSTO,0.1) COD_OBJ_CUSTO,
                               DECODE(O.DESCRICAO,'', 'Sem Objeto de Custo', O.DESCRICAO) DESC_OBJ_CUSTO,
                               DECODE(:CODIGO_OBJETO_CUSTO,0,'< Todos >', O.DESCRICAO) P_OBJETO_CUSTO,
                               T.CODIGO_INDICE CODIGO_INDICE,
                               R.SEQUENCIAL_RECEBIMENTO SEQ_LIQUIDACAO
                          FROM QUIRA_FIN.TITULO_RECEBER T
                          INNER JOIN QUIRA_FIN.RECEBIMENTO_FATURA R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                          INNER JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
                          LEFT OUTER JOIN QUIRA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
                          LEFT OUTER JOIN QUIRA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                          LEFT OUTER JOIN QUIRA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
                          LEFT OUTER JOIN QUIRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
                          LEFT OUTER JOIN QUIRA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
                          LEFT OUTER JOIN QUIRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
                          INNER JOIN QUIRA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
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
                           AND B.TIPO IN ('D', 'F', 'N')
                           /*ESPECIE(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 3)/*ESPECIE(F)*/
                           /*ESPECIEDESC(I)*/AND T.SEQUENCIAL_ESPECIE_TITULO NOT IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 4)/*ESPECIEDESC(F)*/
                           /*BAIXA_PERDA(I)*/AND T.DATA_BAIXA_PERDA IS NULL/*BAIXA_PERDA(F)*/
                           /*BORDERO(I)*/AND T.SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO/*BORDERO(F)*/
                           /*VENCIMENTO(I)*/AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND T.DATA_EMISSAO <= :DATA_BASE AND R.DATA <= :DATA_BASE/*VENCIMENTO(F)*/
                           /*BAIXA(I)*/AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL/*BAIXA(F)*/
                           /*EMISSAO(I)*/AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL AND R.DATA <= :DATA_BASE/*EMISSAO(F)*/
                           /*BAIXA_CANCELAMENTO(I)*/AND B.TIPO <> 'N'/*BAIXA_CANCELAMENTO(F)*/
                        /*FILTRO*/
                        /*LIQUIDADOS(F)*/
                               ) X
                       ) X
                 ORDER BY CHAVE
               ) REL
          LEFT OUTER JOIN QUIRA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = REL.ID_ENTIDADE
         WHERE ((:LIQUIDADOS = 'S') OR (REL.VALOR_LIQUIDO > 0))
           AND NVL(REL.CODIGO_INDICE,0) = DECODE(:Indice, 0, NVL(REL.CODIGO_INDICE,0), :Indice)
       ) TMP
ORDER BY DESC_OBJ_CUSTO, %QUEBRA%, DATA_VENCIMENTO, ESPECIE, NUMERO_TITULO, QTD_TITULO, TIPO_SIT
