-- The suite's schemas and packages, owned by quira_dono (the installer has switched to it), and the private
-- schema quira_interno: the session tables' rows, the enabled roles, and routines the users never
-- call by name. Functions are not executable by everybody unless granted (grants.sql).

CREATE SCHEMA quira;
CREATE SCHEMA quira_fin;
CREATE SCHEMA quira_ven;
CREATE SCHEMA quira_ger;
CREATE SCHEMA quira_mat;
CREATE SCHEMA quira_fis;
CREATE SCHEMA quira_rh;
CREATE SCHEMA quira_interno;
CREATE SCHEMA dbms_session;
-- The suite's packages: a package is a schema of its own name, its routines functions in it.
CREATE SCHEMA pkg_quira;
CREATE SCHEMA pkg_erro;
CREATE SCHEMA pkg_titulo_receber;
CREATE SCHEMA pkg_cheque_pre;
CREATE SCHEMA pkg_cliente;
CREATE SCHEMA pkg_inconsistencia_contabil;
ALTER DEFAULT PRIVILEGES FOR ROLE quira_dono REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;
