-- The server roles of the suite, run by the installing account before anything else.
--
--   quira_dono      NOLOGIN: owns the schemas, tables and routines. Nobody logs in as it; the
--                   installing account is made a member so that it can create the objects.
--   quira_usuarios  NOLOGIN: every active suite user is a member. It holds the grants of the
--                   report module (reading the suite's tables, writing the session tables), but
--                   each of them is gated: nothing is readable until the session enabled the
--                   suite's role QUIRA_USER with its password (dbms_session.set_role).
-- Roles belong to the whole server, so a second suite database finds them in place; two
-- installations running at once may both try to create them, hence the duplicate handlers.

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'quira_dono') THEN
        BEGIN
            CREATE ROLE quira_dono NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT;
        EXCEPTION WHEN duplicate_object OR unique_violation THEN
            NULL;
        END;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'quira_usuarios') THEN
        BEGIN
            CREATE ROLE quira_usuarios NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT;
        EXCEPTION WHEN duplicate_object OR unique_violation THEN
            NULL;
        END;
    END IF;
    IF NOT pg_catalog.pg_has_role(current_user, 'quira_dono', 'MEMBER') THEN
        BEGIN
            EXECUTE pg_catalog.format('GRANT quira_dono TO %I', current_user);
        EXCEPTION WHEN duplicate_object OR unique_violation THEN
            NULL;
        END;
    END IF;
    EXECUTE pg_catalog.format('GRANT CREATE, CONNECT, TEMPORARY ON DATABASE %I TO quira_dono',
                              pg_catalog.current_database());
    EXECUTE pg_catalog.format('GRANT CONNECT ON DATABASE %I TO quira_usuarios',
                              pg_catalog.current_database());
END
$$;
