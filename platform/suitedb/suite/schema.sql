-- The suite database: every table the receivables module reads, with the keys and indexes its
-- report texts need. Oracle dialect; the engine maps SCHEMA.NAME to SCHEMA__NAME inside SQLite.
--
-- Conventions
--   * Codes of entities are NUMBER; names and descriptions VARCHAR2.
--   * Dates are DATE (day numbers with the time of day as fraction inside the engine).
--   * Amounts are NUMBER(15,2) in the unit of the title's index: index 1 is the national
--     currency (R$); a title in another index (dollar, euro, ...) holds its face value, its
--     receipts and its abatements in that index's unit, and its updated value is converted with
--     the index's quotation (QUIRA_FIN.MOVIMENTO_INDICE).
--   * Tax numbers (CNPJ, CPF) are stored as digits only.
-- Statements are separated by a line holding only '/'.

-- ===================================================================== QUIRA: users and sessions

-- Database users. A connection is opened as one of them (the value USER returns); an unknown or
-- inactive user is refused at logon.
CREATE TABLE QUIRA.USUARIO (
    USERNAME        VARCHAR2(30) NOT NULL,
    NOME            VARCHAR2(100),
    ATIVO           NUMBER(1) DEFAULT 1 NOT NULL,  -- 1 may log on, 0 blocked
    CONSTRAINT PK_USUARIO PRIMARY KEY (USERNAME)
)
/
-- Database roles and the salted hash of each role's password (PBKDF2 with HMAC-SHA-256). The
-- clear password is never stored.
CREATE TABLE QUIRA.PAPEL (
    PAPEL           VARCHAR2(30) NOT NULL,
    SALT            VARCHAR2(64) NOT NULL,        -- hexadecimal
    HASH_SENHA      VARCHAR2(128) NOT NULL,       -- hexadecimal PBKDF2 output
    ITERACOES       NUMBER(10) NOT NULL,
    CONSTRAINT PK_PAPEL PRIMARY KEY (PAPEL)
)
/
-- Roles granted to users: a user may enable only a role granted to him.
CREATE TABLE QUIRA.USUARIO_PAPEL (
    USERNAME        VARCHAR2(30) NOT NULL,
    PAPEL           VARCHAR2(30) NOT NULL,
    CONSTRAINT PK_USUARIO_PAPEL PRIMARY KEY (USERNAME, PAPEL),
    CONSTRAINT FK_USUARIO_PAPEL_USUARIO FOREIGN KEY (USERNAME) REFERENCES QUIRA.USUARIO (USERNAME),
    CONSTRAINT FK_USUARIO_PAPEL_PAPEL FOREIGN KEY (PAPEL) REFERENCES QUIRA.PAPEL (PAPEL)
)
/
-- Companies each user may see (QUIRA.PERMISSAO_EMPRESA, QUIRA.EMPRESAS_PERMITIDAS). A user with
-- no row sees no company.
CREATE TABLE QUIRA.USUARIO_EMPRESA (
    USERNAME        VARCHAR2(30) NOT NULL,
    CODIGO_EMPRESA  NUMBER(4) NOT NULL,
    CONSTRAINT PK_USUARIO_EMPRESA PRIMARY KEY (USERNAME, CODIGO_EMPRESA)
)
/
-- National-language settings that QUIRA.SET_NLS_PARAMETERS applies to a session
-- (PARAMETRO NLS_DATE_FORMAT, NLS_NUMERIC_CHARACTERS, ...).
CREATE TABLE QUIRA.PARAMETRO_NLS (
    PARAMETRO       VARCHAR2(30) NOT NULL,
    VALOR           VARCHAR2(40) NOT NULL,
    CONSTRAINT PK_PARAMETRO_NLS PRIMARY KEY (PARAMETRO)
)
/
-- Session parameters a host leaves for a module (rows marked "*BDE*"); private to the session.
CREATE GLOBAL TEMPORARY TABLE QUIRA.QUIRA_SESSION (
    NAME            VARCHAR2(100),
    C_VALUE         VARCHAR2(4000),
    N_VALUE         NUMBER,                       -- position of the parameter in the list
    D_VALUE         DATE
) ON COMMIT PRESERVE ROWS
/
-- Value lists staged for IN conditions, one row per value under a small key; each row fills one
-- of NUMERO, DATA, CARACTER. Private to the session.
CREATE GLOBAL TEMPORARY TABLE QUIRA.CLAUSULA_IN (
    CHAVE           NUMBER(10) NOT NULL,
    NUMERO          NUMBER,
    DATA            DATE,
    CARACTER        VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS
/
-- QUIRA.EMPRESAS_PERMITIDAS (column CODIGO_EMPRESA): the companies the connected user may see.
-- It depends on the connection's user, so it is created for every connection by the suite's
-- connect hook as a session view over QUIRA.USUARIO_EMPRESA, not here.

-- ============================================================ QUIRA_FIS: companies, accounting

-- Companies of the group. LOGOTIPO holds the company logo as bitmap (BMP) data.
CREATE TABLE QUIRA_FIS.EMPRESA (
    CODIGO_EMPRESA  NUMBER(4) NOT NULL,
    RAZAO_SOCIAL    VARCHAR2(100) NOT NULL,
    NOME_FANTASIA   VARCHAR2(60),
    CNPJ            VARCHAR2(14),
    CIDADE          VARCHAR2(60),
    UF              VARCHAR2(2),
    LOGOTIPO        BLOB,
    CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA)
)
/
-- Inconsistencies of a failed online-accounting operation, as the error window lists them.
-- Private to the session, so concurrent users never see or empty each other's list.
CREATE GLOBAL TEMPORARY TABLE QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO (
    CODIGO_EMPRESA  NUMBER(4),
    DATA            DATE,
    CHAVE           NUMBER(12),                   -- id of the document that failed
    ESPECIE         VARCHAR2(10),                 -- kind of document (TIT, CHE, NF...)
    DOCUMENTO       VARCHAR2(30),
    DESCRICAO_ERRO  VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS
/
-- Problems noted by the online accounting while an operation runs; grava_inconsistencia
-- copies them into INCONSISTENCIA_CONTABILIZACAO, zera_inconsistencia discards them.
CREATE GLOBAL TEMPORARY TABLE QUIRA_FIS.CONTABILIZACAO_ERRO (
    CODIGO_EMPRESA  NUMBER(4),
    DATA            DATE,
    CHAVE           NUMBER(12),
    ESPECIE         VARCHAR2(10),
    DOCUMENTO       VARCHAR2(30),
    DESCRICAO_ERRO  VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS
/

-- ======================================================================= QUIRA_RH: employees

-- Employees. USERNAME links an employee to a database user; VISUALIZAR_REGIOES 1 lets the user
-- see every sales region, 0 or null restricts him to the regions of QUIRA_FIN.REGIAO_USUARIO.
CREATE TABLE QUIRA_RH.FUNCIONARIO (
    CODIGO_FUNCIONARIO  NUMBER(8) NOT NULL,
    NOME                VARCHAR2(100) NOT NULL,
    USERNAME            VARCHAR2(30),
    CODIGO_EMPRESA      NUMBER(4),
    VISUALIZAR_REGIOES  NUMBER(1),
    CONSTRAINT PK_FUNCIONARIO PRIMARY KEY (CODIGO_FUNCIONARIO)
)
/
CREATE INDEX QUIRA_RH.IX_FUNCIONARIO_USERNAME ON QUIRA_RH.FUNCIONARIO (USERNAME, VISUALIZAR_REGIOES)
/

-- ====================================================================== QUIRA_GER: cost objects

CREATE TABLE QUIRA_GER.OBJETO_CUSTO (
    CODIGO_OBJETO_CUSTO NUMBER(8) NOT NULL,
    DESCRICAO           VARCHAR2(100) NOT NULL,
    CONSTRAINT PK_OBJETO_CUSTO PRIMARY KEY (CODIGO_OBJETO_CUSTO)
)
/

-- ============================================================== QUIRA_VEN: entities, agents

-- Legal entities (persons and companies) behind clients; NOME is the head office's name when the
-- entity is a head office.
CREATE TABLE QUIRA_VEN.ENTIDADE (
    ID_ENTIDADE         NUMBER(10) NOT NULL,
    NOME                VARCHAR2(100) NOT NULL,
    CGC_CPF             VARCHAR2(14),
    CONTATO_FINANCEIRO  VARCHAR2(60),
    EMAIL               VARCHAR2(100),
    CONSTRAINT PK_ENTIDADE PRIMARY KEY (ID_ENTIDADE)
)
/
-- Sales grouping of an agent: TIPO_AGRUPAMENTO 0 wholesale ("Atacado"), 1 retail ("Varejo"),
-- other values none.
CREATE TABLE QUIRA_VEN.AGRUPAMENTO_AGENTE (
    CODIGO_REPRESENTANTE NUMBER(6) NOT NULL,
    TIPO_AGRUPAMENTO     NUMBER(2) NOT NULL,
    CONSTRAINT PK_AGRUPAMENTO_AGENTE PRIMARY KEY (CODIGO_REPRESENTANTE)
)
/

-- ========================================================================= QUIRA_MAT: invoices

-- Outgoing invoices. SITUACAO: N normal, C cancelled, R returned; titles of a cancelled or
-- returned invoice are left out of the receivables report.
CREATE TABLE QUIRA_MAT.NOTA_SAIDA (
    SEQUENCIAL_NOTA_SAIDA NUMBER(12) NOT NULL,
    CODIGO_EMPRESA        NUMBER(4) NOT NULL,
    NUMERO_NOTA           NUMBER(10) NOT NULL,
    SERIE                 VARCHAR2(3),
    DATA_EMISSAO          DATE NOT NULL,
    CODIGO_CLIENTE        NUMBER(10),
    VALOR_TOTAL           NUMBER(15,2),
    SITUACAO              VARCHAR2(1) DEFAULT 'N' NOT NULL,
    CONSTRAINT PK_NOTA_SAIDA PRIMARY KEY (SEQUENCIAL_NOTA_SAIDA)
)
/

-- ================================================================ QUIRA_FIN: finance registry

-- Banks.
CREATE TABLE QUIRA_FIN.BANCO (
    CODIGO_BANCO    NUMBER(4) NOT NULL,
    NOME            VARCHAR2(60) NOT NULL,
    CONSTRAINT PK_BANCO PRIMARY KEY (CODIGO_BANCO)
)
/
-- Factoring companies that buy titles through bordereaux.
CREATE TABLE QUIRA_FIN.FACTORING (
    CODIGO_FACTORING NUMBER(6) NOT NULL,
    RAZAO_SOCIAL     VARCHAR2(100) NOT NULL,
    CNPJ             VARCHAR2(14),
    CONSTRAINT PK_FACTORING PRIMARY KEY (CODIGO_FACTORING)
)
/
-- Conversion indexes (currencies and price indexes). Index 1 is the national currency.
CREATE TABLE QUIRA_FIN.INDICE (
    CODIGO_INDICE   NUMBER(4) NOT NULL,
    DESCRICAO       VARCHAR2(60) NOT NULL,
    SIGLA           VARCHAR2(10),
    CONSTRAINT PK_INDICE PRIMARY KEY (CODIGO_INDICE)
)
/
-- Daily quotations of the indexes: VALOR is the value of one unit of the index in index 1.
CREATE TABLE QUIRA_FIN.MOVIMENTO_INDICE (
    CODIGO_INDICE   NUMBER(4) NOT NULL,
    DATA            DATE NOT NULL,
    VALOR           NUMBER(18,8) NOT NULL,
    CONSTRAINT PK_MOVIMENTO_INDICE PRIMARY KEY (CODIGO_INDICE, DATA)
)
/
-- Sales regions.
CREATE TABLE QUIRA_FIN.REGIAO_VENDA (
    SEQUENCIAL_REGIAO_VENDA NUMBER(6) NOT NULL,
    NOME                    VARCHAR2(60) NOT NULL,
    CONSTRAINT PK_REGIAO_VENDA PRIMARY KEY (SEQUENCIAL_REGIAO_VENDA)
)
/
-- Regions assigned to database users who do not see every region.
CREATE TABLE QUIRA_FIN.REGIAO_USUARIO (
    USUARIO                 VARCHAR2(30) NOT NULL,
    SEQUENCIAL_REGIAO_VENDA NUMBER(6) NOT NULL,
    CONSTRAINT PK_REGIAO_USUARIO PRIMARY KEY (USUARIO, SEQUENCIAL_REGIAO_VENDA)
)
/
CREATE INDEX QUIRA_FIN.IX_REGIAO_USUARIO_REGIAO ON QUIRA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO)
/
-- Sales agents (representatives).
CREATE TABLE QUIRA_FIN.REPRESENTANTE (
    CODIGO_REPRESENTANTE NUMBER(6) NOT NULL,
    RAZAO_SOCIAL         VARCHAR2(100) NOT NULL,
    CGC_CPF              VARCHAR2(14),
    CONSTRAINT PK_REPRESENTANTE PRIMARY KEY (CODIGO_REPRESENTANTE)
)
/
-- Regions an agent works in.
CREATE TABLE QUIRA_FIN.REGIAO_REPRESENTANTE (
    SEQUENCIAL_REGIAO_VENDA NUMBER(6) NOT NULL,
    CODIGO_REPRESENTANTE    NUMBER(6) NOT NULL,
    CONSTRAINT PK_REGIAO_REPRESENTANTE PRIMARY KEY (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE)
)
/
CREATE INDEX QUIRA_FIN.IX_REGIAO_REPRESENTANTE_AGENTE ON QUIRA_FIN.REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE)
/
-- Client types. CODIGO_TIPO_CLIENTE is the code users type; the report filters by
-- SEQUENCIAL_TIPO_CLIENTE, which clients carry.
CREATE TABLE QUIRA_FIN.TIPO_CLIENTE (
    SEQUENCIAL_TIPO_CLIENTE NUMBER(6) NOT NULL,
    CODIGO_TIPO_CLIENTE     NUMBER(6) NOT NULL,
    DESCRICAO               VARCHAR2(60) NOT NULL,
    CONSTRAINT PK_TIPO_CLIENTE PRIMARY KEY (SEQUENCIAL_TIPO_CLIENTE)
)
/
CREATE UNIQUE INDEX QUIRA_FIN.UK_TIPO_CLIENTE_CODIGO ON QUIRA_FIN.TIPO_CLIENTE (CODIGO_TIPO_CLIENTE)
/
-- Clients. CGC is the client's CNPJ (14 digits) or CPF (11 digits); CGC_MATRIZ the CNPJ of its
-- head office (equal to CGC for a head office). CODIGO_REPRESENTANTE is the client's main agent;
-- SEQUENCIAL_REGIAO_VENDA may be null. LIMITE_CREDITO null on a branch means the head office's
-- limit applies.
CREATE TABLE QUIRA_FIN.CLIENTE (
    CODIGO_CLIENTE          NUMBER(10) NOT NULL,
    CGC                     VARCHAR2(14) NOT NULL,
    CGC_MATRIZ              VARCHAR2(14),
    RAZAO_SOCIAL            VARCHAR2(100) NOT NULL,
    NOME_FANTAZIA           VARCHAR2(60),
    ID_ENTIDADE             NUMBER(10),
    FONE                    VARCHAR2(20),
    SEQUENCIAL_REGIAO_VENDA NUMBER(6),
    SEQUENCIAL_TIPO_CLIENTE NUMBER(6),
    CODIGO_REPRESENTANTE    NUMBER(6),
    LIMITE_CREDITO          NUMBER(15,2),
    CONSTRAINT PK_CLIENTE PRIMARY KEY (CODIGO_CLIENTE)
)
/
CREATE INDEX QUIRA_FIN.IX_CLIENTE_CGC ON QUIRA_FIN.CLIENTE (CGC)
/
CREATE INDEX QUIRA_FIN.IX_CLIENTE_MATRIZ ON QUIRA_FIN.CLIENTE (CGC_MATRIZ, CGC)
/
CREATE INDEX QUIRA_FIN.IX_CLIENTE_REGIAO ON QUIRA_FIN.CLIENTE (SEQUENCIAL_REGIAO_VENDA)
/
-- Agents linked to a client (a client may have none).
CREATE TABLE QUIRA_FIN.CLIENTE_REPRESENTANTE (
    CODIGO_CLIENTE       NUMBER(10) NOT NULL,
    CODIGO_REPRESENTANTE NUMBER(6) NOT NULL,
    CONSTRAINT PK_CLIENTE_REPRESENTANTE PRIMARY KEY (CODIGO_CLIENTE, CODIGO_REPRESENTANTE)
)
/
CREATE INDEX QUIRA_FIN.IX_CLIENTE_REPRESENTANTE_AGENTE ON QUIRA_FIN.CLIENTE_REPRESENTANTE (CODIGO_REPRESENTANTE, CODIGO_CLIENTE)
/
-- Title kinds (duplicata, nota promissória, ...). CODIGO_ESPECIE is the short code printed.
CREATE TABLE QUIRA_FIN.ESPECIE_TITULO (
    SEQUENCIAL_ESPECIE_TITULO NUMBER(6) NOT NULL,
    CODIGO_ESPECIE            VARCHAR2(5) NOT NULL,
    DESCRICAO                 VARCHAR2(60) NOT NULL,
    CONSTRAINT PK_ESPECIE_TITULO PRIMARY KEY (SEQUENCIAL_ESPECIE_TITULO)
)
/
-- Collection kinds (bank slip, portfolio, deposit, ...).
CREATE TABLE QUIRA_FIN.ESPECIE_COBRANCA (
    ID_ESPECIE_COBRANCA NUMBER(6) NOT NULL,
    DESCRICAO           VARCHAR2(60) NOT NULL,
    CONSTRAINT PK_ESPECIE_COBRANCA PRIMARY KEY (ID_ESPECIE_COBRANCA)
)
/
-- Settlement kinds. TIPO: D deposit or cash, B bank collection, C cheque, F invoice
-- compensation, N cancellation, CD credit from a return, P loss.
CREATE TABLE QUIRA_FIN.TIPO_BAIXA (
    CODIGO_TIPO_BAIXA NUMBER(4) NOT NULL,
    DESCRICAO         VARCHAR2(60) NOT NULL,
    TIPO              VARCHAR2(2) NOT NULL,
    CONSTRAINT PK_TIPO_BAIXA PRIMARY KEY (CODIGO_TIPO_BAIXA)
)
/
-- Collection instructions. ATUALIZA_TITULO 1: the instruction changes the title's amount;
-- CAMPO_MODIFICACAO 'A': it changes the abatement; TIPO_MODIFICACAO 'S' subtracts (cancels an
-- abatement), anything else adds; TIPO_COMPLEMENTO 'N': COMPLEMENTO holds an amount.
CREATE TABLE QUIRA_FIN.INSTRUCAO_COBRANCA (
    CODIGO_INSTRUCAO  NUMBER(6) NOT NULL,
    DESCRICAO         VARCHAR2(60) NOT NULL,
    ATUALIZA_TITULO   NUMBER(1) DEFAULT 0 NOT NULL,
    CAMPO_MODIFICACAO VARCHAR2(1),
    TIPO_MODIFICACAO  VARCHAR2(1),
    TIPO_COMPLEMENTO  VARCHAR2(1),
    CONSTRAINT PK_INSTRUCAO_COBRANCA PRIMARY KEY (CODIGO_INSTRUCAO)
)
/
-- Finance parameters per company: the instruction codes the report treats specially, and the
-- rates of fines, late interest and discounts for its titles (percentages; null reads as 0).
CREATE TABLE QUIRA_FIN.PARAMETROS (
    CODIGO_EMPRESA              NUMBER(4) NOT NULL,
    CODIGO_INSTRUCAO_PARCIAL    NUMBER(6),    -- partial abatement
    CODIGO_INSTRUCAO_INTEGRAL   NUMBER(6),    -- whole abatement
    INSTRUCAO_PARCIAL_DEPOSITO  NUMBER(6),    -- partial deposit
    INSTRUCAO_INTEGRAL_DEPOSITO NUMBER(6),    -- whole abatement by deposit
    CODIGO_BONIFICACAO          NUMBER(6),    -- bonus granted to the client
    CLASSIFICACAO_COM_ENVIO     NUMBER(6),    -- reclassification sent to the bank
    CLASSIFICACAO_SEM_ENVIO     NUMBER(6),    -- reclassification kept in house
    CODIGO_INSTRUCAO_BAIXA      NUMBER(6),    -- write-off by instruction
    PERCENTUAL_MULTA            NUMBER(7,4),  -- fine once late, % of the open value
    PERCENTUAL_MORA_DIA         NUMBER(9,6),  -- late interest per day late, % of the open value
    DIAS_CARENCIA               NUMBER(3),    -- days late without fine or interest
    PERCENTUAL_DESCONTO         NUMBER(7,4),  -- discount for payment up to the due date
    CONSTRAINT PK_PARAMETROS PRIMARY KEY (CODIGO_EMPRESA)
)
/
-- Bordereaux: titles handed to a bank (CODIGO_BANCO) or sold to a factoring company
-- (CODIGO_FACTORING). CODIGO_CARTEIRA 1 is simple collection: the titles stay in the company's
-- own portfolio; other portfolios (2 discounted, 3 secured, 4 factoring) negotiate them.
CREATE TABLE QUIRA_FIN.BORDERO (
    SEQUENCIAL_BORDERO NUMBER(10) NOT NULL,
    CODIGO_EMPRESA     NUMBER(4) NOT NULL,
    DATA               DATE NOT NULL,
    CODIGO_CARTEIRA    NUMBER(2) NOT NULL,
    CODIGO_BANCO       NUMBER(4),
    CODIGO_FACTORING   NUMBER(6),
    TAXA               NUMBER(7,4),
    CONSTRAINT PK_BORDERO PRIMARY KEY (SEQUENCIAL_BORDERO)
)
/
CREATE INDEX QUIRA_FIN.IX_BORDERO_EMPRESA ON QUIRA_FIN.BORDERO (CODIGO_EMPRESA, SEQUENCIAL_BORDERO)
/

-- ================================================================== QUIRA_FIN: receivables

-- Receivable titles. ORIGEM: A advance, T contract, O conversion, D sundry, F invoicing,
-- P forecast. VALOR is the face value. DATA_BAIXA is set when the title is written off by an
-- instruction (its open value is 0 from that day on), DATA_BAIXA_PERDA when it is written off as
-- a loss (an accounting write-off: the debt and its open value remain).
CREATE TABLE QUIRA_FIN.TITULO_RECEBER (
    SEQUENCIAL_TITULO_RECEBER NUMBER(12) NOT NULL,
    NUMERO_TITULO             VARCHAR2(20) NOT NULL,
    CODIGO_EMPRESA            NUMBER(4) NOT NULL,
    CODIGO_EMPRESA_LOCAL      NUMBER(4),
    SEQUENCIAL_ESPECIE_TITULO NUMBER(6) NOT NULL,
    CODIGO_CLIENTE            NUMBER(10) NOT NULL,
    CODIGO_REPRESENTANTE      NUMBER(6),
    ID_ESPECIE_COBRANCA       NUMBER(6),
    CODIGO_BANCO              NUMBER(4),
    CODIGO_OBJETO_CUSTO       NUMBER(8),
    CODIGO_INDICE             NUMBER(4) DEFAULT 1 NOT NULL,
    ORIGEM                    VARCHAR2(1) NOT NULL,
    DATA_EMISSAO              DATE NOT NULL,
    DATA_VENCIMENTO           DATE NOT NULL,
    DATA_VENCIMENTO_ORIGINAL  DATE,
    VALOR                     NUMBER(15,2) NOT NULL,
    SEQUENCIAL_BORDERO        NUMBER(10),
    DATA_BAIXA                DATE,
    CODIGO_TIPO_BAIXA         NUMBER(4),
    DATA_BAIXA_PERDA          DATE,
    OBSERVACAO                VARCHAR2(250),
    CONSTRAINT PK_TITULO_RECEBER PRIMARY KEY (SEQUENCIAL_TITULO_RECEBER)
)
/
CREATE INDEX QUIRA_FIN.IX_TITULO_RECEBER_CLIENTE ON QUIRA_FIN.TITULO_RECEBER (CODIGO_CLIENTE, DATA_VENCIMENTO)
/
CREATE INDEX QUIRA_FIN.IX_TITULO_RECEBER_VENCIMENTO ON QUIRA_FIN.TITULO_RECEBER (DATA_VENCIMENTO)
/
CREATE INDEX QUIRA_FIN.IX_TITULO_RECEBER_EMPRESA ON QUIRA_FIN.TITULO_RECEBER (CODIGO_EMPRESA, DATA_VENCIMENTO)
/
CREATE INDEX QUIRA_FIN.IX_TITULO_RECEBER_EMISSAO ON QUIRA_FIN.TITULO_RECEBER (DATA_EMISSAO)
/
CREATE INDEX QUIRA_FIN.IX_TITULO_RECEBER_BORDERO ON QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_BORDERO)
/
-- Titles created from outgoing invoices.
CREATE TABLE QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER (
    SEQUENCIAL_TITULO_RECEBER NUMBER(12) NOT NULL,
    SEQUENCIAL_NOTA_SAIDA     NUMBER(12) NOT NULL,
    CONSTRAINT PK_RELACIONAMENTO_TITULO PRIMARY KEY (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA)
)
/
-- Receipts of titles (bank collection, cash, deposit). The receipt settles VALOR_BRUTO of the
-- title; the client paid VALOR_LIQUIDO = VALOR_BRUTO + ACRESCIMO1 + ACRESCIMO2 - DESCONTO1 -
-- DESCONTO2.
CREATE TABLE QUIRA_FIN.RECEBIMENTO_TITULO (
    SEQUENCIAL_RECEBIMENTO    NUMBER(12) NOT NULL,
    SEQUENCIAL_TITULO_RECEBER NUMBER(12) NOT NULL,
    DATA                      DATE NOT NULL,
    CODIGO_TIPO_BAIXA         NUMBER(4),
    VALOR_BRUTO               NUMBER(15,2),
    ACRESCIMO1                NUMBER(15,2),   -- fine
    ACRESCIMO2                NUMBER(15,2),   -- late interest
    DESCONTO1                 NUMBER(15,2),   -- discount
    DESCONTO2                 NUMBER(15,2),   -- abatement granted at payment
    VALOR_LIQUIDO             NUMBER(15,2),
    CONSTRAINT PK_RECEBIMENTO_TITULO PRIMARY KEY (SEQUENCIAL_RECEBIMENTO)
)
/
-- Covering index: the amount routines sum VALOR_BRUTO by title up to a date.
CREATE INDEX QUIRA_FIN.IX_RECEBIMENTO_TITULO_DATA ON QUIRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO)
/
-- Receipts of titles paid by cheque; same amounts as RECEBIMENTO_TITULO.
CREATE TABLE QUIRA_FIN.RECEBIMENTO_TITULO_CHEQUE (
    SEQUENCIAL_RECEBIMENTO    NUMBER(12) NOT NULL,
    SEQUENCIAL_TITULO_RECEBER NUMBER(12) NOT NULL,
    DATA                      DATE NOT NULL,
    CODIGO_TIPO_BAIXA         NUMBER(4),
    NUMERO_CHEQUE             NUMBER(10),
    CODIGO_BANCO              NUMBER(4),
    VALOR_BRUTO               NUMBER(15,2),
    ACRESCIMO1                NUMBER(15,2),
    ACRESCIMO2                NUMBER(15,2),
    DESCONTO1                 NUMBER(15,2),
    DESCONTO2                 NUMBER(15,2),
    VALOR_LIQUIDO             NUMBER(15,2),
    CONSTRAINT PK_RECEBIMENTO_TITULO_CHEQUE PRIMARY KEY (SEQUENCIAL_RECEBIMENTO)
)
/
CREATE INDEX QUIRA_FIN.IX_RECEBIMENTO_CHEQUE_DATA ON QUIRA_FIN.RECEBIMENTO_TITULO_CHEQUE (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO)
/
-- Receipts of titles settled through an invoice (compensation, return credit, cancellation);
-- same amounts as RECEBIMENTO_TITULO.
CREATE TABLE QUIRA_FIN.RECEBIMENTO_FATURA (
    SEQUENCIAL_RECEBIMENTO    NUMBER(12) NOT NULL,
    SEQUENCIAL_TITULO_RECEBER NUMBER(12) NOT NULL,
    DATA                      DATE NOT NULL,
    CODIGO_TIPO_BAIXA         NUMBER(4),
    SEQUENCIAL_NOTA_SAIDA     NUMBER(12),
    VALOR_BRUTO               NUMBER(15,2),
    ACRESCIMO1                NUMBER(15,2),
    ACRESCIMO2                NUMBER(15,2),
    DESCONTO1                 NUMBER(15,2),
    DESCONTO2                 NUMBER(15,2),
    VALOR_LIQUIDO             NUMBER(15,2),
    CONSTRAINT PK_RECEBIMENTO_FATURA PRIMARY KEY (SEQUENCIAL_RECEBIMENTO)
)
/
CREATE INDEX QUIRA_FIN.IX_RECEBIMENTO_FATURA_DATA ON QUIRA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO)
/
-- Collection instructions given for titles. COMPLEMENTO holds the instruction's amount as text
-- (digits, '.' as decimal separator) when its kind has TIPO_COMPLEMENTO 'N'.
CREATE TABLE QUIRA_FIN.INSTRUCAO_TITULO (
    SEQUENCIAL_INSTRUCAO      NUMBER(12) NOT NULL,
    SEQUENCIAL_TITULO_RECEBER NUMBER(12) NOT NULL,
    CODIGO_INSTRUCAO          NUMBER(6) NOT NULL,
    DATA                      DATE NOT NULL,
    COMPLEMENTO               VARCHAR2(100),
    OBSERVACAO                VARCHAR2(500),
    CONSTRAINT PK_INSTRUCAO_TITULO PRIMARY KEY (SEQUENCIAL_INSTRUCAO)
)
/
-- Covering index for the abatement sums by title up to a date.
CREATE INDEX QUIRA_FIN.IX_INSTRUCAO_TITULO_DATA ON QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_INSTRUCAO, COMPLEMENTO)
/
-- Pre-dated cheques received from clients, kept until they are deposited (VENCIMENTO is the day
-- the cheque may be deposited). DATA_BAIXA: written off (its open value is 0 from that day on).
CREATE TABLE QUIRA_FIN.CHEQUE_PRE (
    SEQUENCIAL_CHEQUE_PRE     NUMBER(12) NOT NULL,
    NUMERO_CHEQUE             NUMBER(10) NOT NULL,
    CODIGO_EMPRESA            NUMBER(4) NOT NULL,
    CODIGO_EMPRESA_LOCAL      NUMBER(4),
    SEQUENCIAL_ESPECIE_TITULO NUMBER(6) NOT NULL,
    CODIGO_CLIENTE            NUMBER(10) NOT NULL,
    CODIGO_REPRESENTANTE      NUMBER(6),
    CODIGO_BANCO              NUMBER(4),
    CODIGO_INDICE             NUMBER(4) DEFAULT 1 NOT NULL,
    DATA                      DATE NOT NULL,
    VENCIMENTO                DATE NOT NULL,
    VENCIMENTO_ORIGINAL       DATE,
    VALOR                     NUMBER(15,2) NOT NULL,
    SEQUENCIAL_BORDERO_CHEQUE NUMBER(10),
    DATA_BAIXA                DATE,
    DATA_BAIXA_PERDA          DATE,
    CONSTRAINT PK_CHEQUE_PRE PRIMARY KEY (SEQUENCIAL_CHEQUE_PRE)
)
/
CREATE INDEX QUIRA_FIN.IX_CHEQUE_PRE_CLIENTE ON QUIRA_FIN.CHEQUE_PRE (CODIGO_CLIENTE, VENCIMENTO)
/
CREATE INDEX QUIRA_FIN.IX_CHEQUE_PRE_VENCIMENTO ON QUIRA_FIN.CHEQUE_PRE (VENCIMENTO)
/
CREATE INDEX QUIRA_FIN.IX_CHEQUE_PRE_EMPRESA ON QUIRA_FIN.CHEQUE_PRE (CODIGO_EMPRESA, VENCIMENTO)
/
-- Amounts received on pre-dated cheques (deposits cleared).
CREATE TABLE QUIRA_FIN.RECEBIMENTO_CHEQUE_PRE (
    SEQUENCIAL_RECEBIMENTO NUMBER(12) NOT NULL,
    SEQUENCIAL_CHEQUE_PRE  NUMBER(12) NOT NULL,
    DATA                   DATE NOT NULL,
    VALOR                  NUMBER(15,2) NOT NULL,
    CONSTRAINT PK_RECEBIMENTO_CHEQUE_PRE PRIMARY KEY (SEQUENCIAL_RECEBIMENTO)
)
/
CREATE INDEX QUIRA_FIN.IX_RECEBIMENTO_CHEQUE_PRE_DATA ON QUIRA_FIN.RECEBIMENTO_CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, DATA, VALOR)
/
