-- Amounts of receivable titles and pre-dated cheques at a date: the rules of the embedded suite
-- (AmountRoutines.cpp), with exact decimals.
--
-- A statement asks a document's amounts several times for the same row (open, received and
-- updated value, fine, interest, discount, the open-value filter), one call after the other: the
-- last document's amounts are kept in the session setting quira_interno.ultimo_titulo (or
-- ultimo_cheque) under the document, the date and the statement's start (chave_valores), so the
-- next call for them in the same statement reads them instead of working them out again; the
-- package functions read them without entering valores_titulo at all (valores_*_guardados,
-- inlined into the caller's statement). Another statement, document or date works them out anew,
-- after the role check. Amounts are kept only once worked out by a session whose role passed the
-- check in that statement; a value a user writes into the setting himself comes back to him
-- alone and holds nothing of the suite's. The routines that read the tables run as their owner
-- after one role check (quira_interno.exige_papel) instead of one per table they read; the
-- package functions only pick their amount and are inlined into the caller's statement. "Up to the date" means any time on or before that
-- day. Every amount is rounded to the cent (half a cent away from zero); an unknown id or a
-- null argument gives null. Ids arrive as numbers of any kind and are cut to whole numbers.

CREATE TYPE quira_interno.valores_documento AS (
    recebido    numeric,   -- receipts up to the date
    aberto      numeric,   -- still open at the date
    indice      integer,
    empresa     integer,
    vencimento  timestamp,
    emitido     boolean    -- false before the issue (receipt) day: nothing open or received
);

-- Where a document's amounts are kept for the statement: its id, the date, the statement's start.
CREATE FUNCTION quira_interno.chave_valores(p_id double precision, p_data timestamp)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT pg_catalog.concat(pg_catalog.trunc(p_id)::bigint, '|', p_data, '|',
                             pg_catalog.statement_timestamp(), '#')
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

-- received = VALOR_BRUTO of the receipts (three tables); abatements = signed amounts of the
-- instructions that update the title and are abatements (partial: CAMPO_MODIFICACAO 'A'; whole:
-- the company's CODIGO_INSTRUCAO_INTEGRAL or INSTRUCAO_INTEGRAL_DEPOSITO; TIPO_MODIFICACAO 'S'
-- subtracts); open = face - received - abatements, never below 0, 0 once written off
-- (DATA_BAIXA) up to the date; a write-off as loss changes nothing.
CREATE FUNCTION quira_interno.valores_titulo(p_titulo double precision, p_data timestamp)
RETURNS quira_interno.valores_documento
LANGUAGE plpgsql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    id bigint := trunc(p_titulo)::bigint;
    ate timestamp := date_trunc('day', p_data) + interval '1 day';
    t record;
    v quira_interno.valores_documento;
    chave text;
    guardado text;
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
    -- One statement: the title with its receipts and abatements up to the date.
    SELECT tr.valor, tr.data_baixa, tr.codigo_indice, tr.data_vencimento, tr.codigo_empresa,
           tr.data_emissao,
           round(coalesce((SELECT sum(r.valor_bruto) FROM quira_fin.recebimento_titulo r
                            WHERE r.sequencial_titulo_receber = id AND r.data < ate), 0)
               + coalesce((SELECT sum(r.valor_bruto) FROM quira_fin.recebimento_titulo_cheque r
                            WHERE r.sequencial_titulo_receber = id AND r.data < ate), 0)
               + coalesce((SELECT sum(r.valor_bruto) FROM quira_fin.recebimento_fatura r
                            WHERE r.sequencial_titulo_receber = id AND r.data < ate), 0), 2)
               AS recebido,
           (SELECT round(coalesce(sum(CASE WHEN ic.tipo_modificacao = 'S'
                                           THEN -quira_interno.valor_complemento(i.complemento)
                                           ELSE quira_interno.valor_complemento(i.complemento)
                                      END), 0), 2)
              FROM quira_fin.instrucao_titulo i
              JOIN quira_fin.instrucao_cobranca ic ON ic.codigo_instrucao = i.codigo_instrucao
              LEFT JOIN quira_fin.parametros p ON p.codigo_empresa = tr.codigo_empresa
             WHERE i.sequencial_titulo_receber = id AND i.data < ate AND ic.atualiza_titulo = 1
               AND (ic.campo_modificacao = 'A' OR i.codigo_instrucao = p.codigo_instrucao_integral
                    OR i.codigo_instrucao = p.instrucao_integral_deposito)) AS abatimentos
      INTO t FROM quira_fin.titulo_receber tr WHERE tr.sequencial_titulo_receber = id;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    v := (0, 0, t.codigo_indice, t.codigo_empresa, t.data_vencimento, t.data_emissao < ate);
    IF v.emitido THEN
        v.recebido := t.recebido;
        IF t.data_baixa IS NOT NULL AND t.data_baixa < ate THEN
            v.aberto := 0;
        ELSE
            v.aberto := greatest(0, round(t.valor - t.recebido - t.abatimentos, 2));
        END IF;
    END IF;
    PERFORM set_config('quira_interno.ultimo_titulo', chave || v::text, false);
    RETURN v;
END
$$;

-- Cheques: received = RECEBIMENTO_CHEQUE_PRE.VALOR up to the date; open = VALOR - received,
-- never below 0, 0 once written off (DATA_BAIXA) up to the date.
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
    v := (0, 0, c.codigo_indice, c.codigo_empresa, c.vencimento, c.data < ate);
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
    PERFORM set_config('quira_interno.ultimo_cheque', chave || v::text, false);
    RETURN v;
END
$$;

-- The updated value: the open value for index 1; for another index the open value times the
-- last quotation dated up to the date (null without one); 0 before the issue.
CREATE FUNCTION quira_interno.valor_atualizado(v quira_interno.valores_documento,
                                               p_data timestamp)
RETURNS numeric
LANGUAGE plpgsql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    cotacao numeric;
BEGIN
    PERFORM quira_interno.exige_papel();
    IF v IS NULL OR v.indice IS NULL THEN
        RETURN NULL;
    ELSIF NOT v.emitido THEN
        RETURN 0;
    ELSIF v.indice = 1 THEN
        RETURN v.aberto;
    END IF;
    SELECT m.valor INTO cotacao FROM quira_fin.movimento_indice m
     WHERE m.codigo_indice = v.indice AND m.data < date_trunc('day', p_data) + interval '1 day'
     ORDER BY m.data DESC LIMIT 1;
    RETURN round(v.aberto * cotacao, 2);
END
$$;

-- Days late: whole days from the due date to the date. Rates are the company's
-- (QUIRA_FIN.PARAMETROS); a null rate or a company without parameters reads as 0.
CREATE FUNCTION quira_interno.encargo(p_titulo double precision, p_data timestamp, p_tipo text)
RETURNS numeric
LANGUAGE plpgsql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v quira_interno.valores_documento := quira_interno.valores_titulo_guardados(p_titulo, p_data);
    multa numeric := 0;
    mora numeric := 0;
    carencia numeric := 0;
    desconto numeric := 0;
    dias integer;
BEGIN
    IF v IS NULL OR v.indice IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT coalesce(p.percentual_multa, 0), coalesce(p.percentual_mora_dia, 0),
           coalesce(p.dias_carencia, 0), coalesce(p.percentual_desconto, 0)
      INTO multa, mora, carencia, desconto
      FROM quira_fin.parametros p WHERE p.codigo_empresa = v.empresa;
    multa := coalesce(multa, 0);
    mora := coalesce(mora, 0);
    carencia := coalesce(carencia, 0);
    desconto := coalesce(desconto, 0);
    dias := p_data::date - v.vencimento::date;
    IF p_tipo = 'multa' THEN
        RETURN CASE WHEN dias > carencia THEN round(v.aberto * multa / 100, 2) ELSE 0 END;
    ELSIF p_tipo = 'mora' THEN
        RETURN CASE WHEN dias > carencia THEN round(v.aberto * mora / 100 * dias, 2) ELSE 0 END;
    END IF;
    RETURN CASE WHEN dias <= 0 THEN round(v.aberto * desconto / 100, 2) ELSE 0 END;
END
$$;

-- A document's amounts as kept for this statement, else worked out.
CREATE FUNCTION quira_interno.valores_titulo_guardados(p_titulo double precision,
                                                       p_data timestamp)
RETURNS quira_interno.valores_documento LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN pg_catalog.starts_with(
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

CREATE FUNCTION pkg_titulo_receber.valor_aberto(p_titulo double precision,
                                                          p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT (quira_interno.valores_titulo_guardados(p_titulo, p_data)).aberto
$$;

CREATE FUNCTION pkg_titulo_receber.valor_recebido(p_titulo double precision,
                                                            p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT (quira_interno.valores_titulo_guardados(p_titulo, p_data)).recebido
$$;

CREATE FUNCTION pkg_titulo_receber.valor_atualizado(p_titulo double precision,
                                                              p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT quira_interno.valor_atualizado(quira_interno.valores_titulo_guardados(p_titulo, p_data), p_data)
$$;

CREATE FUNCTION pkg_titulo_receber.valor_multa(p_titulo double precision,
                                                         p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT quira_interno.encargo(p_titulo, p_data, 'multa')
$$;

CREATE FUNCTION pkg_titulo_receber.valor_mora(p_titulo double precision,
                                                        p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT quira_interno.encargo(p_titulo, p_data, 'mora')
$$;

CREATE FUNCTION pkg_titulo_receber.valor_desconto(p_titulo double precision,
                                                            p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT quira_interno.encargo(p_titulo, p_data, 'desconto')
$$;

CREATE FUNCTION pkg_cheque_pre.valor_aberto(p_cheque double precision,
                                                      p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT (quira_interno.valores_cheque_guardados(p_cheque, p_data)).aberto
$$;

CREATE FUNCTION pkg_cheque_pre.valor_recebido(p_cheque double precision,
                                                        p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT (quira_interno.valores_cheque_guardados(p_cheque, p_data)).recebido
$$;

CREATE FUNCTION pkg_cheque_pre.valor_atualizado(p_cheque double precision,
                                                          p_data timestamp)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT quira_interno.valor_atualizado(quira_interno.valores_cheque_guardados(p_cheque, p_data), p_data)
$$;

-- Null for no bordereau or one in the company's own portfolio (CODIGO_CARTEIRA 1); else the
-- bank or factoring company that holds the titles.
CREATE FUNCTION quira_fin.negociado_bordero(p_bordero double precision) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER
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

-- The client's credit limit; a client without one takes its head office's; 0 when neither
-- has one; null for an unknown client.
CREATE FUNCTION pkg_cliente.limite_credito(p_cliente double precision)
RETURNS numeric
LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $$
    SELECT coalesce(c.limite_credito,
                    (SELECT m.limite_credito FROM quira_fin.cliente m
                      WHERE m.cgc = c.cgc_matriz AND m.cgc_matriz = m.cgc
                        AND m.limite_credito IS NOT NULL
                      ORDER BY m.codigo_cliente LIMIT 1),
                    0)
      FROM quira_fin.cliente c
     WHERE quira_interno.exige_papel() AND c.codigo_cliente = trunc(p_cliente)::bigint
$$;
