-- Who may read what: the session's own rows and the suite role QUIRA_USER with its gate.
--
--  * A session is marked by a temporary table of its own, pg_temp.quira_sessao, that the owner
--    quira_dono creates the first time the session needs it (quira_interno.sessao()); its
--    object id keys the session's rows in the session tables. A user can neither make the owner
--    own a table nor drop one, the id names no other live object, and the table goes with the
--    session; rows of sessions whose table is gone are removed when a new session starts.
--  * dbms_session.set_role('QUIRA_USER IDENTIFIED BY <password>') enables the role for the
--    session: the connected user must be active in QUIRA.USUARIO, the role granted to him in
--    QUIRA.USUARIO_PAPEL, and the password must match the salted PBKDF2-HMAC-SHA-256 hash of
--    QUIRA.PAPEL. The owner then creates the temporary table pg_temp.quira_papel_quira_user.
--    No message carries the password.
--  * quira_interno.exige_papel() is the gate of every suite table (row-level security, see
--    grants.sql) and of the session views: it looks the role's table up in the catalog (owned
--    by quira_dono) and without it fails with ORA-01031.
-- Errors keep the codes and texts of the embedded suite so that pkg_erro.mensagem_erro turns
-- them into the same readable messages.

-- Qualified names and no search path of its own: a cached catalog look-up per call.
CREATE FUNCTION quira_interno.exige_papel() RETURNS boolean
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_class c
                    WHERE c.oid = pg_catalog.to_regclass('pg_temp.quira_papel_quira_user')
                      AND c.relowner = 'quira_dono'::pg_catalog.regrole) THEN
        RAISE EXCEPTION 'ORA-01031: insufficient privileges' USING ERRCODE = '42501';
    END IF;
    RETURN true;
END
$$;

-- The owner's temporary table `nome` of this session, created when missing with the columns
-- `colunas` (a constant of the suite's routines, never a user's text); refused when a table of
-- another owner holds the name.
CREATE FUNCTION quira_interno.tabela_da_sessao(nome text, colunas text DEFAULT '') RETURNS oid
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    tabela oid := to_regclass('pg_temp.' || quote_ident(nome));
BEGIN
    IF tabela IS NULL THEN
        EXECUTE format('CREATE TEMPORARY TABLE %I (%s)', nome, colunas);
        tabela := to_regclass('pg_temp.' || quote_ident(nome));
    END IF;
    IF (SELECT c.relowner FROM pg_class c WHERE c.oid = tabela) <> 'quira_dono'::regrole THEN
        RAISE EXCEPTION 'ORA-00955: name is already used by an existing object (%)', nome
            USING ERRCODE = '42P07';
    END IF;
    RETURN tabela;
END
$$;

-- The key of this session's rows in the session tables.
CREATE FUNCTION quira_interno.sessao() RETURNS oid
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    chave oid := to_regclass('pg_temp.quira_sessao');
    tabela text;
BEGIN
    IF chave IS NOT NULL AND (SELECT c.relowner FROM pg_class c WHERE c.oid = chave)
                             = 'quira_dono'::regrole THEN
        RETURN chave;
    END IF;
    chave := quira_interno.tabela_da_sessao('quira_sessao');
    FOR tabela IN SELECT c.relname FROM pg_class c
                   WHERE c.relnamespace = 'quira_interno'::regnamespace AND c.relkind = 'r'
                     AND c.relname LIKE 'sessao\_%'
    LOOP
        EXECUTE format('DELETE FROM quira_interno.%I t WHERE t.sessao = $1 OR NOT EXISTS '
                       '(SELECT 1 FROM pg_class c WHERE c.oid = t.sessao)', tabela)
        USING chave;
    END LOOP;
    RETURN chave;
END
$$;

-- PBKDF2 with HMAC-SHA-256, one block of 32 bytes (the length of the stored hashes).
CREATE FUNCTION quira_interno.pbkdf2_sha256(p_senha bytea, p_sal bytea, p_iteracoes integer)
RETURNS bytea
LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    chave bytea := p_senha;
    ipad bytea;
    opad bytea;
    u bytea;
    soma bit(256);
BEGIN
    IF length(chave) > 64 THEN
        chave := sha256(chave);
    END IF;
    chave := chave || decode(repeat('00', 64 - length(chave)), 'hex');
    ipad := chave;
    opad := chave;
    FOR i IN 0 .. 63 LOOP
        ipad := set_byte(ipad, i, get_byte(chave, i) # 54);  -- 0x36
        opad := set_byte(opad, i, get_byte(chave, i) # 92);  -- 0x5c
    END LOOP;
    u := sha256(opad || sha256(ipad || p_sal || '\x00000001'::bytea));
    soma := ('x' || encode(u, 'hex'))::bit(256);
    FOR i IN 2 .. p_iteracoes LOOP
        u := sha256(opad || sha256(ipad || u));
        soma := soma # ('x' || encode(u, 'hex'))::bit(256);
    END LOOP;
    RETURN decode(lpad(to_hex(substring(soma FROM 1 FOR 32)::bigint), 8, '0')
               || lpad(to_hex(substring(soma FROM 33 FOR 32)::bigint), 8, '0')
               || lpad(to_hex(substring(soma FROM 65 FOR 32)::bigint), 8, '0')
               || lpad(to_hex(substring(soma FROM 97 FOR 32)::bigint), 8, '0')
               || lpad(to_hex(substring(soma FROM 129 FOR 32)::bigint), 8, '0')
               || lpad(to_hex(substring(soma FROM 161 FOR 32)::bigint), 8, '0')
               || lpad(to_hex(substring(soma FROM 193 FOR 32)::bigint), 8, '0')
               || lpad(to_hex(substring(soma FROM 225 FOR 32)::bigint), 8, '0'), 'hex');
END
$$;

-- Checks the request and enables the role for the session.
CREATE FUNCTION dbms_session.set_role(p_pedido text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    partes text[];
    papel_pedido text;
    senha text;
    guardado record;
    ativo numeric;
BEGIN
    partes := regexp_match(coalesce(p_pedido, ''),
        '^\s*([A-Za-z][A-Za-z0-9_$#]*)(\s+IDENTIFIED\s+BY\s+(.*?))?\s*;?\s*$', 'i');
    IF partes IS NULL THEN
        RAISE EXCEPTION 'ORA-01919: role does not exist' USING ERRCODE = '42704';
    END IF;
    papel_pedido := upper(partes[1]);
    IF partes[2] IS NOT NULL THEN
        senha := partes[3];
        IF length(senha) >= 2 AND left(senha, 1) = '"' AND right(senha, 1) = '"' THEN
            senha := substr(senha, 2, length(senha) - 2);
        END IF;
    END IF;
    SELECT u.ativo INTO ativo FROM quira.usuario u WHERE u.username = upper(session_user);
    IF ativo IS DISTINCT FROM 1 THEN
        RAISE EXCEPTION 'ORA-01017: invalid username/password; logon denied'
            USING ERRCODE = '28000';
    END IF;
    SELECT p.salt, p.hash_senha, p.iteracoes INTO guardado
      FROM quira.papel p JOIN quira.usuario_papel up ON up.papel = p.papel
     WHERE up.username = upper(session_user) AND p.papel = papel_pedido;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist', papel_pedido
            USING ERRCODE = '42501';
    END IF;
    IF senha IS NULL OR guardado.iteracoes <= 0 OR length(guardado.hash_senha) <> 64
       OR quira_interno.pbkdf2_sha256(convert_to(senha, 'UTF8'), decode(guardado.salt, 'hex'),
                                      guardado.iteracoes::integer)
          <> decode(guardado.hash_senha, 'hex') THEN
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', papel_pedido
            USING ERRCODE = '28P01';
    END IF;
    PERFORM quira_interno.sessao();
    PERFORM quira_interno.tabela_da_sessao('quira_papel_' || lower(papel_pedido));
END
$$;
