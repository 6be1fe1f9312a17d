-- Server roles of the suite's users, made by the installing account (it needs CREATEROLE) from
-- the rows of QUIRA.USUARIO: a user logs in with a role of his own name (upper case, as the
-- suite writes it) and his own password, and is an inheriting member of quira_usuarios. An
-- inactive user's role may not log in. A role that exists already (another suite database on
-- the same server) is kept; its password changes only when one is given.
-- Installations into several databases of one server at the same time may change the same role:
-- the loser of such a race fails with an internal error and tries again once the winner is done.
CREATE FUNCTION quira_interno.registra_usuario(p_usuario text, p_senha text, p_ativo integer)
RETURNS void
LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    FOR tentativa IN 1 .. 5 LOOP
        BEGIN
            IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_usuario) THEN
                EXECUTE format('CREATE ROLE %I NOSUPERUSER NOCREATEDB NOCREATEROLE INHERIT',
                               p_usuario);
            END IF;
            EXECUTE format('ALTER ROLE %I %s', p_usuario,
                           CASE WHEN p_ativo = 1 THEN 'LOGIN' ELSE 'NOLOGIN' END);
            IF p_senha IS NOT NULL THEN
                EXECUTE format('ALTER ROLE %I PASSWORD %L', p_usuario, p_senha);
            END IF;
            IF NOT pg_has_role(p_usuario, 'quira_usuarios', 'MEMBER') THEN
                EXECUTE format('GRANT quira_usuarios TO %I', p_usuario);
            END IF;
            RETURN;
        EXCEPTION WHEN duplicate_object OR unique_violation OR internal_error THEN
            IF tentativa = 5 THEN
                RAISE;
            END IF;
            PERFORM pg_sleep(0.05 * tentativa);
        END;
    END LOOP;
END
$$;
