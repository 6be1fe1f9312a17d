-- Amounts of receivable titles and pre-dated cheques at a date: the rules of the embedded suite
-- (AmountRoutines.cpp), with exact decimals. "Up to the date" means any time on or before that
-- day. Every amount is rounded to the cent (half a cent away from zero); an unknown id or a
-- null argument gives null. Ids arrive as numbers of any kind and are cut to whole numbers.
--
-- A report's statement asks the amounts of tens of thousands of titles, several of them per row
-- (open, received and updated value, fine, interest, discount, the open-value filter). Worked
-- out one call at a time, a title costs a statement of its own; worked out for every
-- title at once, a fraction of that. So:
--  * quira_interno.valores_dos_titulos(date) holds the rules once, as one query over every
--    title; a single title is that query restricted to its id (the server pushes the id down).
--  * A statement's first calls work their title out alone (valores_titulo); once a statement
--    has asked for more titles than quira_interno.limiar_titulos (a share of the titles), the
--    amounts of every title at that date are worked out in one pass under the statement's own
--    snapshot and kept in the session's table pg_temp.quira_valores_titulo; later calls of
--    that statement read their title from it (valores_titulo_lido). The table holds one
--    statement's amounts: the next statement starts again, so payments entered meanwhile
--    count.
--  * The last document's amounts are also kept for the rest of the statement in the session
--    setting quira_interno.ultimo_titulo (or ultimo_cheque), for the next call on the same row.
-- Only the owner writes the session's table, after the role check; a user reads it (his own
-- session's) but cannot change it. A value a user writes into the settings himself comes back
-- to him alone and holds nothing of the suite's. The package functions are plain SQL, inlined
-- into the caller's statement; they are VOLATILE because the statement's own kept amounts must
-- be visible to the calls that follow the pass.

CREATE TYPE quira_interno.valores_documento AS (
    recebido    numeric,   -- receipts up to the date
    aberto      numeric,   -- still open at the date
    indice      integer,
    empresa     integer,
    vencimento  timestamp,
    emitido     boolean,   -- false before the issue (receipt) day: nothing open or received
    atualizado  numeric,   -- open value at the index's last quotation up to the date
    multa       numeric,   -- fine, late interest and discount at the date (titles only)
    mora        numeric,
    desconto    numeric
);

-- Where a document's amounts are kept for the statement: its id, the date, the statement's start.
CREATE FUNCTION quira_interno.chave_valores(p_id double precision, p_data timestamp)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pg_catalog.concat(pg_catalog.trunc(p_id)::bigint, '|', p_data, '|',
                             pg_catalog.statement_timestamp(), '#')
$$;

-- Which date and statement the session's table of every title's amounts belongs to.
CREATE FUNCTION quira_interno.chave_lote(p_data timestamp)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pg_catalog.concat(p_data, '|', pg_catalog.statement_timestamp())
$$;

-- An instruction's amount as text: digits with '.' or ',' as the decimal separator; 0 when it
-- is no number.
CREATE FUNCTION quira_interno.valor_complemento(p_texto text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE
    SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    t text := btrim(coalesce(p_texto, ''));
BEGIN
    IF position(',' IN t) > 0 AND position('.' IN t) = 0 THEN
        t := replace(t, ',', '.');
    END IF;
    IF t ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
        RETURN t::numeric;
    END IF;
    RETURN 0;
END
$$;

-- The updated value: null without an index; 0 before the issue; the open value for index 1;
-- for another index the open value times the last quotation dated up to the date (null
-- without one). Each argument is used once, so that the server inlines the function even where
-- an argument is a long expression.
CREATE FUNCTION quira_interno.atualizado(p_indice integer, p_emitido boolean, p_aberto numeric,
                                         p_cotacao numeric)
RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN p_indice IS NULL THEN NULL
                WHEN NOT p_emitido THEN 0
                ELSE pg_catalog.round(p_aberto * CASE WHEN p_indice = 1 THEN 1 ELSE p_cotacao END,
                                      2) END
$$;

-- The last quotation of an index dated before `ate`: no row for index 1 (never needed) or
-- without one. A set of at most one row, so that a query over many titles joins it (and the
-- server keeps it per index) instead of calling it per title.
CREATE FUNCTION quira_interno.cotacao(p_indice integer, p_ate timestamp)
RETURNS SETOF numeric LANGUAGE sql STABLE AS $$
    SELECT m.valor FROM quira_fin.movimento_indice m
     WHERE p_indice <> 1 AND m.codigo_indice = p_indice AND m.data < p_ate
     ORDER BY m.data DESC LIMIT 1
$$;

-- Every title's amounts at a date, one row per title. received = VALOR_BRUTO of the receipts
-- (three tables); abatements = signed amounts of the instructions that update the title and are
-- abatements (partial: CAMPO_MODIFICACAO 'A'; whole: the company's CODIGO_INSTRUCAO_INTEGRAL or
-- INSTRUCAO_INTEGRAL_DEPOSITO; TIPO_MODIFICACAO 'S' subtracts); open = face - received -
-- abatements, never below 0, 0 once written off (DATA_BAIXA) up to the date; a write-off as
-- loss changes nothing. Days late: whole days from the due date to the date; the fine and the
-- interest once they pass the company's grace days, the discount up to the due date. Rates are
-- the company's (QUIRA_FIN.PARAMETROS); a null rate or a company without parameters reads as 0.
-- Run by the owner's routines only (the caller filters by id or takes every title).
CREATE FUNCTION quira_interno.valores_dos_titulos(p_data timestamp)
RETURNS TABLE (id bigint, valores quira_interno.valores_documento)
LANGUAGE sql STABLE AS $$
    SELECT t.id,
           ROW(t.recebido, t.aberto, t.indice, t.empresa, t.vencimento, t.emitido,
               quira_interno.atualizado(t.indice, t.emitido, t.aberto, t.cotacao),
               CASE WHEN t.indice IS NULL THEN NULL
                    WHEN t.dias > t.carencia
                    THEN pg_catalog.round(t.aberto * t.taxa_multa / 100, 2) ELSE 0 END,
               CASE WHEN t.indice IS NULL THEN NULL
                    WHEN t.dias > t.carencia
                    THEN pg_catalog.round(t.aberto * t.taxa_mora / 100 * t.dias, 2) ELSE 0 END,
               CASE WHEN t.indice IS NULL THEN NULL
                    WHEN t.dias <= 0
                    THEN pg_catalog.round(t.aberto * t.taxa_desconto / 100, 2) ELSE 0 END
           )::quira_interno.valores_documento
      FROM (SELECT b.id, b.indice, b.empresa, b.vencimento, b.emitido, b.cotacao, b.dias,
                   b.carencia, b.taxa_multa, b.taxa_mora, b.taxa_desconto,
                   CASE WHEN b.emitido THEN b.recebido ELSE 0 END AS recebido,
                   CASE WHEN NOT b.emitido OR b.emitido IS NULL THEN 0
                        WHEN b.baixa IS NOT NULL AND b.baixa < b.ate THEN 0
                        ELSE greatest(0, pg_catalog.round(b.valor - b.recebido
                                                                     - b.abatimentos, 2))
                   END AS aberto
              FROM (SELECT tr.sequencial_titulo_receber AS id, tr.valor,
                           tr.data_baixa::timestamp AS baixa, tr.codigo_indice AS indice,
                           tr.codigo_empresa AS empresa,
                           tr.data_vencimento::timestamp AS vencimento,
                           tr.data_emissao < d.ate AS emitido, d.ate, q.valor AS cotacao,
                           p_data::date - tr.data_vencimento::date AS dias,
                           pg_catalog.round(coalesce(r.soma, 0), 2) AS recebido,
                           pg_catalog.round(coalesce(a.soma, 0), 2) AS abatimentos,
                           coalesce(p.dias_carencia, 0)::numeric AS carencia,
                           coalesce(p.percentual_multa, 0) AS taxa_multa,
                           coalesce(p.percentual_mora_dia, 0) AS taxa_mora,
                           coalesce(p.percentual_desconto, 0) AS taxa_desconto
                      FROM quira_fin.titulo_receber tr
                     CROSS JOIN (SELECT pg_catalog.date_trunc('day', p_data)
                                        + interval '1 day' AS ate) d
                      LEFT JOIN quira_fin.parametros p ON p.codigo_empresa = tr.codigo_empresa
                      LEFT JOIN LATERAL quira_interno.cotacao(tr.codigo_indice, d.ate) q(valor)
                        ON true
                      LEFT JOIN (SELECT r.titulo, sum(r.valor_bruto) AS soma
                                   FROM (SELECT x.sequencial_titulo_receber AS titulo,
                                                x.valor_bruto, x.data
                                           FROM quira_fin.recebimento_titulo x
                                         UNION ALL
                                         SELECT x.sequencial_titulo_receber, x.valor_bruto,
                                                x.data
                                           FROM quira_fin.recebimento_titulo_cheque x
                                         UNION ALL
                                         SELECT x.sequencial_titulo_receber, x.valor_bruto,
                                                x.data
                                           FROM quira_fin.recebimento_fatura x) r
                                  WHERE r.data < pg_catalog.date_trunc('day', p_data)
                                                 + interval '1 day'
                                  GROUP BY r.titulo) r ON r.titulo = tr.sequencial_titulo_receber
                      LEFT JOIN (SELECT i.sequencial_titulo_receber AS titulo,
                                        sum(CASE WHEN ic.tipo_modificacao = 'S'
                                                 THEN -quira_interno.valor_complemento(i.complemento)
                                                 ELSE quira_interno.valor_complemento(i.complemento)
                                            END) AS soma
                                   FROM quira_fin.instrucao_titulo i
                                   JOIN quira_fin.instrucao_cobranca ic
                                     ON ic.codigo_instrucao = i.codigo_instrucao
                                   JOIN quira_fin.titulo_receber ti
                                     ON ti.sequencial_titulo_receber = i.sequencial_titulo_receber
                                   LEFT JOIN quira_fin.parametros pi
                                     ON pi.codigo_empresa = ti.codigo_empresa
                                  WHERE i.data < pg_catalog.date_trunc('day', p_data)
                                                 + interval '1 day'
                                    AND ic.atualiza_titulo = 1
                                    AND (ic.campo_modificacao = 'A'
                                         OR i.codigo_instrucao = pi.codigo_instrucao_integral
                                         OR i.codigo_instrucao = pi.instrucao_integral_deposito)
                                  GROUP BY i.sequencial_titulo_receber) a
                        ON a.titulo = tr.sequencial_titulo_receber) b) t
$$;

-- The owner's session table `nome` that keeps one statement's values, empty and readable by the
-- session's user: made with the columns `colunas` (a constant of the routines) the first time,
-- emptied after. Called by the owner's routines only, after the role check.
CREATE FUNCTION quira_interno.tabela_de_valores_vazia(nome text, colunas text) RETURNS void
LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF to_regclass('pg_temp.' || quote_ident(nome)) IS NULL THEN
        PERFORM quira_interno.tabela_da_sessao(nome, colunas);
        EXECUTE format('GRANT SELECT ON pg_temp.%I TO quira_usuarios', nome);
    ELSE
        PERFORM quira_interno.tabela_da_sessao(nome);
        EXECUTE format('TRUNCATE pg_temp.%I', nome);
    END IF;
END
$$;

-- Keeps `p_valores` (the amounts of the titles `p_ids`, worked out for the statement and date
-- `p_lote`) in the session's table, readable by the session's user, and answers the amounts of
-- title `p_id` from them. Volatile: what it writes is seen by the later calls of the statement.
CREATE FUNCTION quira_interno.guarda_titulos(p_lote text, p_ids bigint[],
                                             p_valores quira_interno.valores_documento[],
                                             p_id bigint)
RETURNS quira_interno.valores_documento
LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v quira_interno.valores_documento;
BEGIN
    PERFORM quira_interno.exige_papel();
    PERFORM quira_interno.tabela_de_valores_vazia(
        'quira_valores_titulo', 'id bigint PRIMARY KEY, valores quira_interno.valores_documento');
    INSERT INTO pg_temp.quira_valores_titulo (id, valores)
    SELECT u.id, ROW(u.recebido, u.aberto, u.indice, u.empresa, u.vencimento, u.emitido,
                     u.atualizado, u.multa, u.mora, u.desconto)::quira_interno.valores_documento
      FROM unnest(p_ids, p_valores) AS u(id, recebido, aberto, indice, empresa, vencimento,
                                         emitido, atualizado, multa, mora, desconto);
    PERFORM set_config('quira_interno.titulos_guardados', p_lote, false);
    SELECT (c.valores).* INTO v FROM pg_temp.quira_valores_titulo c WHERE c.id = p_id;
    RETURN v;
END
$$;

-- A title's amounts from the session's table of the statement (null when it holds no such
-- title: an unknown id). PL/pgSQL: the table is looked up when the call runs, not when the
-- caller's statement is planned (the session may have none yet).
CREATE FUNCTION quira_interno.valores_titulo_lido(p_titulo double precision)
RETURNS quira_interno.valores_documento LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    v quira_interno.valores_documento;
BEGIN
    SELECT (c.valores).* INTO v FROM pg_temp.quira_valores_titulo c
     WHERE c.id = pg_catalog.trunc(p_titulo)::bigint;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    RETURN v;
END
$$;

-- A title's amounts worked out (see the top of this file), after the role check.
CREATE FUNCTION quira_interno.valores_titulo(p_titulo double precision, p_data timestamp)
RETURNS quira_interno.valores_documento
LANGUAGE plpgsql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    titulo bigint := trunc(p_titulo)::bigint;
    v quira_interno.valores_documento;
    chave text;
    guardado text;
    lote text;
    pedidos text;
    vezes integer := 1;
    limiar double precision :=
        nullif(current_setting('quira_interno.limiar_titulos', true), '')::double precision;
    ids bigint[];
    todos quira_interno.valores_documento[];
BEGIN
    PERFORM quira_interno.exige_papel();
    IF p_titulo IS NULL OR p_data IS NULL THEN
        RETURN NULL;
    END IF;
    chave := quira_interno.chave_valores(p_titulo, p_data);
    guardado := current_setting('quira_interno.ultimo_titulo', true);
    IF starts_with(guardado, chave) THEN
        RETURN substr(guardado, length(chave) + 1)::quira_interno.valores_documento;
    END IF;
    lote := quira_interno.chave_lote(p_data);
    IF current_setting('quira_interno.titulos_guardados', true) IS DISTINCT FROM lote THEN
        pedidos := current_setting('quira_interno.titulos_pedidos', true);
        IF starts_with(pedidos, lote || '#') THEN
            vezes := substr(pedidos, length(lote) + 2)::integer + 1;
        END IF;
        PERFORM set_config('quira_interno.titulos_pedidos', lote || '#' || vezes, false);
        IF limiar IS NULL AND vezes > 200 THEN
            -- A pass costs about as much as a few thousandths of the titles worked out alone.
            limiar := greatest(200, (SELECT c.reltuples FROM pg_class c
                                      WHERE c.oid = 'quira_fin.titulo_receber'::regclass) / 100);
        END IF;
        IF vezes > coalesce(limiar, 200) THEN
            SELECT array_agg(x.id), array_agg(x.valores) INTO ids, todos
              FROM quira_interno.valores_dos_titulos(p_data) x;
            v := quira_interno.guarda_titulos(lote, ids, todos, titulo);
            IF v.recebido IS NULL THEN
                RETURN NULL;
            END IF;
            RETURN v;
        END IF;
    END IF;
    v := (SELECT x.valores FROM quira_interno.valores_dos_titulos(p_data) x WHERE x.id = titulo);
    IF v.recebido IS NULL THEN
        RETURN NULL; -- no such title
    END IF;
    PERFORM set_config('quira_interno.ultimo_titulo', chave || v::text, false);
    RETURN v;
END
$$;

-- Cheques: received = RECEBIMENTO_CHEQUE_PRE.VALOR up to the date; open = VALOR - received,
-- never below 0, 0 once written off (DATA_BAIXA) up to the date; updated as for titles.
CREATE FUNCTION quira_interno.valores_cheque(p_cheque double precision, p_data timestamp)
RETURNS quira_interno.valores_documento
LANGUAGE plpgsql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    id bigint := trunc(p_cheque)::bigint;
    ate timestamp := date_trunc('day', p_data) + interval '1 day';
    c record;
    v quira_interno.valores_documento;
    chave text;
    guardado text;
BEGIN
    PERFORM quira_interno.exige_papel();
    IF p_cheque IS NULL OR p_data IS NULL THEN
        RETURN NULL;
    END IF;
    chave := quira_interno.chave_valores(p_cheque, p_data);
    guardado := current_setting('quira_interno.ultimo_cheque', true);
    IF starts_with(guardado, chave) THEN
        RETURN substr(guardado, length(chave) + 1)::quira_interno.valores_documento;
    END IF;
    SELECT ch.valor, ch.data_baixa, ch.codigo_indice, ch.data, ch.codigo_empresa, ch.vencimento
      INTO c FROM quira_fin.cheque_pre ch WHERE ch.sequencial_cheque_pre = id;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    v := (0, 0, c.codigo_indice, c.codigo_empresa, c.vencimento, c.data < ate, NULL, NULL, NULL,
          NULL);
    IF v.emitido THEN
        v.recebido := round(coalesce((SELECT sum(r.valor) FROM quira_fin.recebimento_cheque_pre r
                                       WHERE r.sequencial_cheque_pre = id AND r.data < ate), 0),
                            2);
        IF c.data_baixa IS NOT NULL AND c.data_baixa < ate THEN
            v.aberto := 0;
        ELSE
            v.aberto := greatest(0, round(c.valor - v.recebido, 2));
        END IF;
    END IF;
    v.atualizado := quira_interno.atualizado(
        v.indice, v.emitido, v.aberto,
        (SELECT q.valor FROM quira_interno.cotacao(v.indice, ate) q(valor)));
    PERFORM set_config('quira_interno.ultimo_cheque', chave || v::text, false);
    RETURN v;
END
$$;

-- A title's amounts: from the statement's table of every title once it holds them, from the
-- last title's when the same title is asked again, else worked out.
CREATE FUNCTION quira_interno.valores_titulo_guardados(p_titulo double precision,
                                                       p_data timestamp)
RETURNS quira_interno.valores_documento LANGUAGE sql VOLATILE AS $$
    SELECT CASE WHEN pg_catalog.current_setting('quira_interno.titulos_guardados', true)
                     = quira_interno.chave_lote(p_data)
                THEN quira_interno.valores_titulo_lido(p_titulo)
                WHEN pg_catalog.starts_with(
                         pg_catalog.current_setting('quira_interno.ultimo_titulo', true),
                         quira_interno.chave_valores(p_titulo, p_data))
                THEN pg_catalog.substr(
                         pg_catalog.current_setting('quira_interno.ultimo_titulo', true),
                         pg_catalog.length(quira_interno.chave_valores(p_titulo, p_data)) + 1
                     )::quira_interno.valores_documento
                ELSE quira_interno.valores_titulo(p_titulo, p_data) END
$$;

CREATE FUNCTION quira_interno.valores_cheque_guardados(p_cheque double precision,
                                                       p_data timestamp)
RETURNS quira_interno.valores_documento LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN pg_catalog.starts_with(
                         pg_catalog.current_setting('quira_interno.ultimo_cheque', true),
                         quira_interno.chave_valores(p_cheque, p_data))
                THEN pg_catalog.substr(
                         pg_catalog.current_setting('quira_interno.ultimo_cheque', true),
                         pg_catalog.length(quira_interno.chave_valores(p_cheque, p_data)) + 1
                     )::quira_interno.valores_documento
                ELSE quira_interno.valores_cheque(p_cheque, p_data) END
$$;

CREATE FUNCTION pkg_titulo_receber.valor_aberto(p_titulo double precision, p_data timestamp)
RETURNS numeric LANGUAGE sql VOLATILE AS $$
    SELECT (quira_interno.valores_titulo_guardados(p_titulo, p_data)).aberto
$$;

CREATE FUNCTION pkg_titulo_receber.valor_recebido(p_titulo double precision, p_data timestamp)
RETURNS numeric LANGUAGE sql VOLATILE AS $$
    SELECT (quira_interno.valores_titulo_guardados(p_titulo, p_data)).recebido
$$;

CREATE FUNCTION pkg_titulo_receber.valor_atualizado(p_titulo double precision,
                                                    p_data timestamp)
RETURNS numeric LANGUAGE sql VOLATILE AS $$
    SELECT (quira_interno.valores_titulo_guardados(p_titulo, p_data)).atualizado
$$;

CREATE FUNCTION pkg_titulo_receber.valor_multa(p_titulo double precision, p_data timestamp)
RETURNS numeric LANGUAGE sql VOLATILE AS $$
    SELECT (quira_interno.valores_titulo_guardados(p_titulo, p_data)).multa
$$;

CREATE FUNCTION pkg_titulo_receber.valor_mora(p_titulo double precision, p_data timestamp)
RETURNS numeric LANGUAGE sql VOLATILE AS $$
    SELECT (quira_interno.valores_titulo_guardados(p_titulo, p_data)).mora
$$;

CREATE FUNCTION pkg_titulo_receber.valor_desconto(p_titulo double precision, p_data timestamp)
RETURNS numeric LANGUAGE sql VOLATILE AS $$
    SELECT (quira_interno.valores_titulo_guardados(p_titulo, p_data)).desconto
$$;

CREATE FUNCTION pkg_cheque_pre.valor_aberto(p_cheque double precision, p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT (quira_interno.valores_cheque_guardados(p_cheque, p_data)).aberto
$$;

CREATE FUNCTION pkg_cheque_pre.valor_recebido(p_cheque double precision, p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT (quira_interno.valores_cheque_guardados(p_cheque, p_data)).recebido
$$;

CREATE FUNCTION pkg_cheque_pre.valor_atualizado(p_cheque double precision, p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT (quira_interno.valores_cheque_guardados(p_cheque, p_data)).atualizado
$$;

-- Null for no bordereau or one in the company's own portfolio (CODIGO_CARTEIRA 1); else the
-- bank or factoring company that holds the titles. STRICT: a title without bordereau (most of
-- a report's rows) gets its null without a call.
CREATE FUNCTION quira_fin.negociado_bordero(p_bordero double precision) RETURNS text
LANGUAGE sql STABLE STRICT SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $$
    SELECT CASE WHEN f.razao_social IS NULL
                THEN 'BANCO ' || coalesce(b.codigo_banco::text, '0') || ' - '
                     || coalesce(ba.nome, '')
                ELSE 'FACTORING ' || f.razao_social END
           || ' - BORDERÔ ' || trunc(p_bordero)::bigint::text
      FROM quira_fin.bordero b
      LEFT JOIN quira_fin.banco ba ON ba.codigo_banco = b.codigo_banco
      LEFT JOIN quira_fin.factoring f ON f.codigo_factoring = b.codigo_factoring
     WHERE quira_interno.exige_papel()
       AND b.sequencial_bordero = trunc(p_bordero)::bigint AND b.codigo_carteira <> 1
$$;

-- Credit limits. The report asks a client's limit on every row: 55,000 calls for 100,000
-- titles, each a statement of its own with the role check. As with the titles' amounts, a
-- statement's first calls work their client out alone; once a statement has asked for more than
-- quira_interno.limiar_clientes (unset: 200) limits, every client's limit is worked out in one
-- pass under the statement's snapshot and kept in the session's table
-- pg_temp.quira_limite_cliente for that statement; its later calls read from it.

-- Every client's credit limit: its own; a client without one takes its head office's (the first
-- by code that has one); 0 when neither has one. Run by the owner's routines only (the caller
-- filters by id or takes every client).
CREATE FUNCTION quira_interno.limites_dos_clientes()
RETURNS TABLE (id bigint, limite numeric)
LANGUAGE sql STABLE AS $$
    SELECT c.codigo_cliente,
           coalesce(c.limite_credito,
                    (SELECT m.limite_credito FROM quira_fin.cliente m
                      WHERE m.cgc = c.cgc_matriz AND m.cgc_matriz = m.cgc
                        AND m.limite_credito IS NOT NULL
                      ORDER BY m.codigo_cliente LIMIT 1),
                    0)
      FROM quira_fin.cliente c
$$;

-- Keeps the limits `p_limites` of the clients `p_ids` for the statement `p_lote` in the
-- session's table, readable by the session's user, and answers client `p_id`'s.
CREATE FUNCTION quira_interno.guarda_limites(p_lote text, p_ids bigint[], p_limites numeric[],
                                             p_id bigint)
RETURNS numeric
LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    limite numeric;
BEGIN
    PERFORM quira_interno.exige_papel();
    PERFORM quira_interno.tabela_de_valores_vazia('quira_limite_cliente',
                                                  'id bigint PRIMARY KEY, limite numeric');
    INSERT INTO pg_temp.quira_limite_cliente (id, limite)
    SELECT u.id, u.limite FROM unnest(p_ids, p_limites) AS u(id, limite);
    PERFORM set_config('quira_interno.limites_guardados', p_lote, false);
    SELECT c.limite INTO limite FROM pg_temp.quira_limite_cliente c WHERE c.id = p_id;
    RETURN limite;
END
$$;

-- A client's limit from the statement's table (null for an unknown client).
CREATE FUNCTION quira_interno.limite_lido(p_cliente double precision)
RETURNS numeric LANGUAGE plpgsql VOLATILE STRICT AS $$
DECLARE
    limite numeric;
BEGIN
    SELECT c.limite INTO limite FROM pg_temp.quira_limite_cliente c
     WHERE c.id = pg_catalog.trunc(p_cliente)::bigint;
    RETURN limite;
END
$$;

-- A client's limit worked out, after the role check; the pass over every client once the
-- statement has asked for enough of them.
CREATE FUNCTION quira_interno.limite_cliente(p_cliente double precision)
RETURNS numeric
LANGUAGE plpgsql STABLE STRICT SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    cliente bigint := trunc(p_cliente)::bigint;
    lote text := statement_timestamp()::text;
    pedidos text := current_setting('quira_interno.limites_pedidos', true);
    vezes integer := 1;
    limiar double precision :=
        nullif(current_setting('quira_interno.limiar_clientes', true), '')::double precision;
    ids bigint[];
    limites numeric[];
BEGIN
    PERFORM quira_interno.exige_papel();
    IF starts_with(pedidos, lote || '#') THEN
        vezes := substr(pedidos, length(lote) + 2)::integer + 1;
    END IF;
    PERFORM set_config('quira_interno.limites_pedidos', lote || '#' || vezes, false);
    IF vezes > coalesce(limiar, 200) THEN
        SELECT array_agg(x.id), array_agg(x.limite) INTO ids, limites
          FROM quira_interno.limites_dos_clientes() x;
        RETURN quira_interno.guarda_limites(lote, ids, limites, cliente);
    END IF;
    RETURN (SELECT x.limite FROM quira_interno.limites_dos_clientes() x WHERE x.id = cliente);
END
$$;

-- The client's credit limit (see above); null for an unknown client or none. Inlined into the
-- caller's statement; VOLATILE because the limits a statement keeps must be visible to its later
-- calls.
CREATE FUNCTION pkg_cliente.limite_credito(p_cliente double precision)
RETURNS numeric LANGUAGE sql VOLATILE AS $$
    SELECT CASE WHEN pg_catalog.current_setting('quira_interno.limites_guardados', true)
                     = pg_catalog.statement_timestamp()::text
                THEN quira_interno.limite_lido(p_cliente)
                ELSE quira_interno.limite_cliente(p_cliente) END
$$;
