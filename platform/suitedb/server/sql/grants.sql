-- What the suite's users may touch. Every table of the suite's schemas gets row-level security
-- whose only policy is the role gate (quira_interno.exige_papel): a member of quira_usuarios
-- reads it only once the session enabled QUIRA_USER, and a statement before that fails with
-- ORA-01031. Users read the tables and write nothing but the session views; their own rights
-- to data (companies, regions) come from the suite's tables, which the module's texts and the
-- session routines read. The owner (and the installer through it) is not subject to the gate.

DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT n.nspname, c.relname, c.relkind
               FROM pg_catalog.pg_class c
               JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
              WHERE n.nspname IN ('quira', 'quira_fin', 'quira_ven', 'quira_ger', 'quira_mat',
                                  'quira_fis', 'quira_rh')
                AND c.relkind IN ('r', 'v')
    LOOP
        IF t.relkind = 'r' THEN
            EXECUTE format('ALTER TABLE %I.%I ENABLE ROW LEVEL SECURITY', t.nspname, t.relname);
            EXECUTE format('CREATE POLICY papel_quira_user ON %I.%I FOR SELECT TO quira_usuarios '
                           'USING ((SELECT quira_interno.exige_papel()))', t.nspname, t.relname);
            EXECUTE format('GRANT SELECT ON %I.%I TO quira_usuarios', t.nspname, t.relname);
        ELSIF t.relname = 'empresas_permitidas' THEN
            EXECUTE format('GRANT SELECT ON %I.%I TO quira_usuarios', t.nspname, t.relname);
        ELSE
            EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %I.%I TO quira_usuarios',
                           t.nspname, t.relname);
        END IF;
    END LOOP;
END
$$;

GRANT USAGE ON SCHEMA quira_oracle TO quira_usuarios;
GRANT EXECUTE ON FUNCTION quira_oracle.dias_entre(timestamp, timestamp) TO quira_usuarios;
GRANT USAGE ON SCHEMA quira, quira_fin, quira_ven, quira_ger, quira_mat, quira_fis, quira_rh,
    quira_interno, dbms_session, pkg_quira, pkg_erro, pkg_titulo_receber, pkg_cheque_pre,
    pkg_cliente, pkg_inconsistencia_contabil TO quira_usuarios;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA quira, quira_fin, dbms_session, pkg_quira, pkg_erro,
    pkg_titulo_receber, pkg_cheque_pre, pkg_cliente, pkg_inconsistencia_contabil
    TO quira_usuarios;
GRANT EXECUTE ON FUNCTION quira_interno.exige_papel(),
    quira_interno.sessao(), quira_interno.pode_usar_empresa(double precision),
    quira_interno.valor_complemento(text),
    quira_interno.valores_titulo(double precision, timestamp),
    quira_interno.valores_cheque(double precision, timestamp),
    quira_interno.chave_valores(double precision, timestamp),
    quira_interno.chave_lote(timestamp),
    quira_interno.valores_titulo_lido(double precision),
    quira_interno.limite_lido(double precision), quira_interno.limite_cliente(double precision),
    quira_interno.valores_titulo_guardados(double precision, timestamp),
    quira_interno.valores_cheque_guardados(double precision, timestamp) TO quira_usuarios;
