-- Hand-built receivables for the amount routines. Dates are day numbers (days since
-- 1899-12-30): julianday(d) - 2415018.5.
INSERT INTO QUIRA_FIN__PARAMETROS (CODIGO_EMPRESA, CODIGO_INSTRUCAO_PARCIAL, CODIGO_INSTRUCAO_INTEGRAL,
    INSTRUCAO_INTEGRAL_DEPOSITO, PERCENTUAL_MULTA, PERCENTUAL_MORA_DIA, DIAS_CARENCIA, PERCENTUAL_DESCONTO)
VALUES (1, 1, 2, 7, 2, 0.1, 0, 5),
       (2, 1, 2, 7, NULL, NULL, NULL, NULL),
       (3, 1, 2, 7, 10, 1, 3, 0);
INSERT INTO QUIRA_FIN__INSTRUCAO_COBRANCA VALUES
    (1, 'Abatimento parcial', 1, 'A', 'A', 'N'),
    (2, 'Abatimento integral', 1, 'V', 'A', 'N'),
    (3, 'Cancelamento de abatimento', 1, 'A', 'S', 'N'),
    (4, 'Baixa', 0, NULL, NULL, NULL),
    (7, 'Depósito integral', 1, 'V', 'A', 'N'),
    (9, 'Informativa', 0, 'A', 'A', 'N');
INSERT INTO QUIRA_FIN__INDICE VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
INSERT INTO QUIRA_FIN__MOVIMENTO_INDICE VALUES
    (2, julianday('2026-12-10') - 2415018.5, 5.0),
    (2, julianday('2026-12-11') - 2415018.5, 5.5),
    (2, julianday('2026-12-14') - 2415018.5, 6.0);

-- (SEQ, NUMERO, EMPRESA, KIND, CLIENT, INDEX, ORIGIN, ISSUE, DUE, VALUE, WRITE-OFF, LOSS)
INSERT INTO QUIRA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA,
    SEQUENCIAL_ESPECIE_TITULO, CODIGO_CLIENTE, CODIGO_INDICE, ORIGEM, DATA_EMISSAO, DATA_VENCIMENTO,
    VALOR, DATA_BAIXA, DATA_BAIXA_PERDA) VALUES
 -- two receipts around the base date and one on the base day itself
 (1, 'T1', 1, 1, 1, 1, 'F', julianday('2026-11-01') - 2415018.5, julianday('2026-12-10') - 2415018.5, 1000, NULL, NULL),
 -- written off after the base date
 (2, 'T2', 1, 1, 1, 1, 'F', julianday('2026-11-01') - 2415018.5, julianday('2026-12-10') - 2415018.5, 800, julianday('2026-12-18') - 2415018.5, NULL),
 -- abatements of both kinds, a cancelled one and an instruction that changes no amount
 (3, 'T3', 1, 1, 1, 1, 'F', julianday('2026-11-01') - 2415018.5, julianday('2026-12-31') - 2415018.5, 1000, NULL, NULL),
 -- company without rates, in dollars
 (4, 'T4', 2, 1, 1, 2, 'F', julianday('2026-10-01') - 2415018.5, julianday('2026-11-01') - 2415018.5, 500, NULL, NULL),
 -- received more than its face value
 (5, 'T5', 1, 1, 1, 1, 'F', julianday('2026-11-01') - 2415018.5, julianday('2026-12-10') - 2415018.5, 100, NULL, NULL),
 -- written off as a loss
 (6, 'T6', 1, 1, 1, 1, 'F', julianday('2026-06-01') - 2415018.5, julianday('2026-07-01') - 2415018.5, 250, NULL, julianday('2026-12-01') - 2415018.5),
 -- company with a grace period of 3 days
 (7, 'T7', 3, 1, 1, 1, 'F', julianday('2026-11-01') - 2415018.5, julianday('2026-12-10') - 2415018.5, 2000, NULL, NULL),
 -- whole abatement by deposit after a partial receipt
 (8, 'T8', 1, 1, 1, 1, 'F', julianday('2026-11-01') - 2415018.5, julianday('2026-12-10') - 2415018.5, 600, NULL, NULL),
 -- issued in the afternoon after the base date, in dollars
 (9, 'T9', 1, 1, 1, 2, 'F', julianday('2026-12-16 15:00:00') - 2415018.5, julianday('2027-01-16') - 2415018.5, 400, NULL, NULL);

INSERT INTO QUIRA_FIN__RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO, SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO) VALUES
 (1, 1, julianday('2026-12-05') - 2415018.5, 300, 300),
 (2, 5, julianday('2026-12-01') - 2415018.5, 150, 150),
 (3, 8, julianday('2026-12-01') - 2415018.5, 200.10, 200.10),
 (4, 9, julianday('2026-12-20') - 2415018.5, 100, 100);
INSERT INTO QUIRA_FIN__RECEBIMENTO_TITULO_CHEQUE (SEQUENCIAL_RECEBIMENTO, SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO) VALUES
 (1, 1, julianday('2026-12-15 12:00:00') - 2415018.5, 100, 100);
INSERT INTO QUIRA_FIN__RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO, SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO) VALUES
 (1, 1, julianday('2026-12-20') - 2415018.5, 200, 200);

INSERT INTO QUIRA_FIN__INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO, SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO, DATA, COMPLEMENTO) VALUES
 (1, 3, 1, julianday('2026-12-01') - 2415018.5, '100.00'),
 (2, 3, 9, julianday('2026-12-01') - 2415018.5, '999'),
 (3, 3, 1, julianday('2026-12-02') - 2415018.5, '50,00'),
 (4, 3, 3, julianday('2026-12-03') - 2415018.5, '50'),
 (5, 3, 2, julianday('2026-12-10') - 2415018.5, '900'),
 (6, 2, 4, julianday('2026-12-18') - 2415018.5, NULL),
 (7, 8, 7, julianday('2026-12-04') - 2415018.5, '399.90');

INSERT INTO QUIRA_FIN__CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, NUMERO_CHEQUE, CODIGO_EMPRESA, SEQUENCIAL_ESPECIE_TITULO,
    CODIGO_CLIENTE, CODIGO_INDICE, DATA, VENCIMENTO, VALOR, DATA_BAIXA) VALUES
 (1, 501, 1, 6, 1, 1, julianday('2026-11-01') - 2415018.5, julianday('2026-12-12') - 2415018.5, 300, julianday('2026-12-12') - 2415018.5),
 (2, 502, 1, 6, 1, 2, julianday('2026-11-01') - 2415018.5, julianday('2027-01-12') - 2415018.5, 200, NULL),
 (3, 503, 1, 6, 1, 1, julianday('2026-11-01') - 2415018.5, julianday('2026-12-05') - 2415018.5, 200, julianday('2026-12-05') - 2415018.5),
 -- received on 12-16, after the base date, in dollars
 (4, 504, 1, 6, 1, 2, julianday('2026-12-16') - 2415018.5, julianday('2027-02-01') - 2415018.5, 100, NULL);
INSERT INTO QUIRA_FIN__RECEBIMENTO_CHEQUE_PRE VALUES
 (1, 1, julianday('2026-12-12') - 2415018.5, 300),
 (2, 2, julianday('2026-12-01') - 2415018.5, 50);

INSERT INTO QUIRA_FIN__BANCO VALUES (341, 'Itaú');
INSERT INTO QUIRA_FIN__FACTORING (CODIGO_FACTORING, RAZAO_SOCIAL) VALUES (1, 'Fomento Sul');
INSERT INTO QUIRA_FIN__BORDERO (SEQUENCIAL_BORDERO, CODIGO_EMPRESA, DATA, CODIGO_CARTEIRA, CODIGO_BANCO, CODIGO_FACTORING) VALUES
 (1, 1, 46000, 1, 341, NULL),
 (2, 1, 46000, 2, 341, NULL),
 (3, 1, 46000, 4, NULL, 1);

INSERT INTO QUIRA_FIN__CLIENTE (CODIGO_CLIENTE, CGC, CGC_MATRIZ, RAZAO_SOCIAL, LIMITE_CREDITO) VALUES
 (1, '11222333000181', '11222333000181', 'Matriz', 5000),
 (2, '11222333000262', '11222333000181', 'Filial sem limite', NULL),
 (3, '11222333000343', '11222333000181', 'Filial com limite', 700),
 (4, '52998224725', '52998224725', 'Pessoa sem limite', NULL);
