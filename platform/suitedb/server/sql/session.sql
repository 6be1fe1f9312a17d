-- Session routines, as on the embedded suite.
--
--  * quira.set_nls_parameters(): copies QUIRA.PARAMETRO_NLS into the session (settings
--    quira.nls_date_format, quira.nls_numeric_characters, ...); missing ones take
--    'DD/MM/YYYY' and ',.'. The date format also becomes orafce's, and a format that starts
--    with the day makes the session read dates as day/month/year (DateStyle).
--  * pkg_quira.set_empresa(c): c must be a whole company code the user may see (else
--    ORA-20001); it becomes the session's current company (setting quira.empresa), which
--    pkg_quira.get_empresa() answers; 1 until set.
--  * quira.permissao_empresa(c): 1 when the user has c in QUIRA.USUARIO_EMPRESA, else 0.
--  * quira.empresas_permitidas: the user's companies.
--  * pkg_erro.mensagem_erro(raw): the readable text of a failure (rules below).
--  * pkg_inconsistencia_contabil.grava_inconsistencia(): moves the problems noted in
--    the session (QUIRA_FIS.CONTABILIZACAO_ERRO) into its list
--    QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO, a missing company being the current one and a
--    missing date now; zera_inconsistencia() discards the problems still noted.
-- Users are compared in upper case, as the embedded suite does.

CREATE FUNCTION quira.set_nls_parameters() RETURNS void
LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    p record;
    formato text := 'DD/MM/YYYY';
BEGIN
    PERFORM set_config('quira.nls_date_format', 'DD/MM/YYYY', false);
    PERFORM set_config('quira.nls_numeric_characters', ',.', false);
    FOR p IN SELECT upper(parametro) AS nome, valor FROM quira.parametro_nls LOOP
        IF p.nome ~ '^[A-Z0-9_]+$' THEN
            PERFORM set_config('quira.' || lower(p.nome), p.valor, false);
        END IF;
        IF p.nome = 'NLS_DATE_FORMAT' THEN
            formato := p.valor;
        END IF;
    END LOOP;
    PERFORM set_config('orafce.nls_date_format', formato, false);
    IF upper(formato) LIKE 'DD%' THEN
        PERFORM set_config('DateStyle', 'ISO, DMY', false);
    END IF;
END
$$;

CREATE FUNCTION quira_interno.pode_usar_empresa(p_empresa double precision) RETURNS boolean
LANGUAGE sql STABLE
    SET search_path = pg_catalog, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM quira.usuario_empresa ue
                    WHERE ue.username = upper(session_user)
                      AND ue.codigo_empresa = p_empresa)
$$;

CREATE FUNCTION pkg_quira.set_empresa(p_empresa double precision) RETURNS void
LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF p_empresa IS NULL OR p_empresa <> trunc(p_empresa)
       OR NOT quira_interno.pode_usar_empresa(p_empresa) THEN
        RAISE EXCEPTION 'ORA-20001: Empresa % não permitida para o usuário %.',
            coalesce(p_empresa::text, 'nula'), upper(session_user) USING ERRCODE = 'P0001';
    END IF;
    PERFORM set_config('quira.empresa', p_empresa::bigint::text, false);
END
$$;

CREATE FUNCTION pkg_quira.get_empresa() RETURNS integer
LANGUAGE sql STABLE
    SET search_path = pg_catalog, pg_temp AS $$
    SELECT coalesce(nullif(current_setting('quira.empresa', true), '')::integer, 1)
$$;

CREATE FUNCTION quira.permissao_empresa(p_empresa double precision) RETURNS integer
LANGUAGE sql STABLE
    SET search_path = pg_catalog, pg_temp AS $$
    SELECT CASE WHEN p_empresa IS NOT NULL AND quira_interno.pode_usar_empresa(p_empresa)
                THEN 1 ELSE 0 END
$$;

CREATE VIEW quira.empresas_permitidas WITH (security_barrier) AS
    SELECT ue.codigo_empresa
      FROM quira.usuario_empresa ue
     WHERE ue.username = upper(session_user) AND (SELECT quira_interno.exige_papel());

-- Readable texts of the server errors the suite reports; filled by the installer from the
-- embedded suite's own table, so both give the same message.
CREATE TABLE quira_interno.erro_conhecido (
    codigo  integer NOT NULL PRIMARY KEY,
    texto   text    NOT NULL
);

-- The first "ORA-nnnnn" of the raw message decides: an application error of the suite (20000 to
-- 20999) gives the text after the code; a known server error its Portuguese text, followed by
-- the object the message names (in double quotes or parentheses) when there is one; anything
-- else, or no code, the raw message itself, trimmed; an empty one "Erro não identificado.".
CREATE FUNCTION pkg_erro.mensagem_erro(p_bruta text) RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    aparada text := btrim(coalesce(p_bruta, ''), E' \t\r\n\f\v');
    codigo_erro text[];
    numero integer;
    resto text;
    conhecido text;
    objeto text[];
    nome text;
BEGIN
    IF aparada = '' THEN
        RETURN 'Erro não identificado.';
    END IF;
    codigo_erro := regexp_match(aparada, 'ORA-([0-9]{5}):?[ \t]*([^\r\n]*)');
    IF codigo_erro IS NULL THEN
        RETURN aparada;
    END IF;
    numero := codigo_erro[1]::integer;
    resto := btrim(codigo_erro[2], E' \t');
    IF numero BETWEEN 20000 AND 20999 THEN
        RETURN coalesce(nullif(resto, ''), aparada);
    END IF;
    SELECT e.texto INTO conhecido FROM quira_interno.erro_conhecido e WHERE e.codigo = numero;
    IF conhecido IS NULL THEN
        RETURN aparada;
    END IF;
    objeto := regexp_match(resto, '"([^"]+)"|\(([^)]+)\)');
    IF objeto IS NOT NULL THEN
        nome := replace(coalesce(objeto[1], objeto[2]), '"', '');
        IF nome <> '' THEN
            RETURN conhecido || ' (' || nome || ')';
        END IF;
    END IF;
    RETURN conhecido;
END
$$;

CREATE FUNCTION pkg_inconsistencia_contabil.grava_inconsistencia() RETURNS void
LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    INSERT INTO quira_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT coalesce(e.codigo_empresa, pkg_quira.get_empresa()),
           coalesce(e.data, localtimestamp(0)), e.chave, e.especie, e.documento, e.descricao_erro
      FROM quira_fis.contabilizacao_erro e;
    DELETE FROM quira_fis.contabilizacao_erro;
END
$$;

CREATE FUNCTION pkg_inconsistencia_contabil.zera_inconsistencia() RETURNS void
LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    DELETE FROM quira_fis.contabilizacao_erro;
END
$$;
