// The texts the server driver sends: what neither the server nor orafce accepts is rewritten,
// everything else passes byte for byte.
#include "platform/pgsql/PgTranslator.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* oracle;
    const char* server;
    int parameters;
    bool returnsRows;
};

class TranslationTable : public ::testing::TestWithParam<Case> {};

TEST_P(TranslationTable, RewritesOnlyWhatTheServerRefuses) {
    const Case& c = GetParam();
    const pgsql::PgTranslation t = pgsql::translateForServer(QString::fromUtf8(c.oracle));
    EXPECT_EQ(t.sql.toStdString(), c.server);
    EXPECT_EQ(t.parameters, c.parameters);
    EXPECT_EQ(t.returnsRows, c.returnsRows);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TranslationTable,
    ::testing::Values(
        // Placeholders in order, also inside sub-selects; literals and comments untouched.
        Case{"SELECT * FROM T WHERE A = ? AND B IN (SELECT X FROM U WHERE Y = ?)",
             "SELECT * FROM T WHERE A = $1 AND B IN (SELECT X FROM U WHERE Y = $2)", 2, true},
        Case{"SELECT '?', \"?\" /* ? */ FROM T -- ?\nWHERE A = ?",
             "SELECT '?', \"?\" /* ? */ FROM T -- ?\nWHERE A = $1", 1, true},
        // What orafce and the server accept passes unchanged.
        Case{"SELECT TRUNC(D), TO_CHAR(D, 'DD/MM/YYYY'), INSTR(S, 'x') FROM DUAL",
             "SELECT TRUNC(D), TO_CHAR(D, 'DD/MM/YYYY'), INSTR(S, 'x') FROM DUAL", 0, true},
        // DECODE as a CASE: NULL matches NULL, the value is compared with each search, nested
        // calls and concatenations keep their places.
        Case{"SELECT DECODE(B, 1, 'x', 'y') X, DECODE(?, NULL, NVL(C, 'X'), ?) FROM T",
             "SELECT CASE WHEN B IS NOT DISTINCT FROM 1 THEN 'x' ELSE 'y' END X, CASE WHEN $1 "
             "IS NULL THEN COALESCE(C, 'X') ELSE $2 END FROM T",
             2, true},
        Case{"SELECT DECODE(F(A, B), 0, 'z', 1, DECODE(C, '', 'n', 'c')) || 'x' FROM T",
             "SELECT concat(CASE WHEN F(A, B) IS NOT DISTINCT FROM 0 THEN 'z' WHEN F(A, B) IS "
             "NOT DISTINCT FROM 1 THEN CASE WHEN C IS NULL THEN 'n' ELSE 'c' END END , 'x') "
             "FROM T",
             0, true},
        // NVL takes any mix of number kinds as COALESCE does; with a lone placeholder among
        // its arguments it stays orafce's, which types the placeholder from the other one.
        Case{"SELECT NVL(A, 0.1), nvl(F(X, Y), (SELECT 1 FROM T)), T.NVL FROM T",
             "SELECT COALESCE(A, 0.1), COALESCE(F(X, Y), (SELECT 1 FROM T)), T.NVL FROM T", 0,
             true},
        Case{"SELECT NVL(?, 0), NVL(A, ?), NVL(? + 1, 0) FROM T",
             "SELECT NVL($1, 0), NVL(A, $2), COALESCE($3 + 1, 0) FROM T", 3, true},
        // A distinct count over a whole partition, which the server has no window for.
        Case{"SELECT COUNT(DISTINCT T.I) OVER () N, count(distinct I) over(PARTITION BY A, B) "
             "FROM T",
             "SELECT (DENSE_RANK() OVER (ORDER BY T.I) + DENSE_RANK() OVER (ORDER BY T.I DESC) "
             "- 1 - MAX(CASE WHEN T.I IS NULL THEN 1 ELSE 0 END) OVER ()) N, (DENSE_RANK() "
             "OVER (PARTITION BY A, B ORDER BY I) + DENSE_RANK() OVER (PARTITION BY A, B ORDER "
             "BY I DESC) - 1 - MAX(CASE WHEN I IS NULL THEN 1 ELSE 0 END) OVER (PARTITION BY A, "
             "B)) FROM T",
             0, true},
        // An empty literal is NULL; a quote inside a literal is no empty literal.
        Case{"SELECT NVL(A, ''), 'it''s' FROM T", "SELECT COALESCE(A, NULL), 'it''s' FROM T", 0,
             true},
        Case{"SELECT SYSDATE, USER, T.USER FROM T WHERE U = USER",
             "SELECT LOCALTIMESTAMP(0), UPPER(CURRENT_USER), T.USER FROM T WHERE U = "
             "UPPER(CURRENT_USER)",
             0, true},
        Case{"SELECT A FROM T MINUS SELECT A FROM U", "SELECT A FROM T EXCEPT SELECT A FROM U", 0,
             true},
        Case{"(SELECT A FROM T) MINUS (SELECT A FROM U)",
             "(SELECT A FROM T) EXCEPT (SELECT A FROM U)", 0, true},
        Case{"DELETE QUIRA.CLAUSULA_IN WHERE CHAVE = ?",
             "DELETE FROM QUIRA.CLAUSULA_IN WHERE CHAVE = $1", 1, false},
        Case{"DELETE FROM T;", "DELETE FROM T", 0, false},
        // Package routines: the package is a schema; the owner schema goes.
        Case{"SELECT QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.ID, ?) FROM T R",
             "SELECT PKG_TITULO_RECEBER.VALOR_ABERTO(R.ID, $1) FROM T R", 1, true},
        Case{"select QUIRA.PKG_QUIRA.Get_Empresa EMPRESA from dual",
             "select PKG_QUIRA.Get_Empresa() EMPRESA from dual", 0, true},
        Case{"SELECT * FROM T WHERE E = QUIRA.PKG_QUIRA.GET_EMPRESA",
             "SELECT * FROM T WHERE E = PKG_QUIRA.GET_EMPRESA()", 0, true},
        // A schema's table column and a routine of a schema stay as written.
        Case{"SELECT QUIRA.CLAUSULA_IN.CHAVE, QUIRA.PERMISSAO_EMPRESA(1) FROM QUIRA.CLAUSULA_IN",
             "SELECT QUIRA.CLAUSULA_IN.CHAVE, QUIRA.PERMISSAO_EMPRESA(1) FROM QUIRA.CLAUSULA_IN", 0,
             true},
        Case{"INSERT INTO QUIRA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( ? , ? )",
             "INSERT INTO QUIRA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( $1 , $2 )", 2, false},
        // Concatenation treats NULL as empty text: each chain becomes one concat().
        Case{"SELECT CLI.RAZAO_SOCIAL||' - '||TO_CHAR(CLI.CODIGO_CLIENTE) SACADO, "
             "(C.NOME) || NVL(?, 'x') || A * 2 X FROM T",
             "SELECT concat(CLI.RAZAO_SOCIAL,' - ',TO_CHAR(CLI.CODIGO_CLIENTE)) SACADO, "
             "concat((C.NOME) , NVL($1, 'x') , A * 2) X FROM T",
             1, true},
        Case{"SELECT CASE WHEN A = 1 THEN 'a' || B ELSE F(C || 'c') END || 'z' FROM T",
             "SELECT concat(CASE WHEN A = 1 THEN concat('a' , B) ELSE F(concat(C , 'c')) END , "
             "'z') FROM T",
             0, true},
        Case{"SELECT QUIRA.PKG_X.F(1) || 'a' FROM DUAL",
             "SELECT concat(PKG_X.F(1) , 'a') FROM DUAL", 0, true},
        // Blocks: calls become one SELECT; with other statements and no binds, a DO block.
        Case{"BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(?); END;", "SELECT PKG_QUIRA.SET_EMPRESA($1)", 1,
             true},
        Case{"BEGIN QUIRA.SET_NLS_PARAMETERS; END;", "SELECT QUIRA.SET_NLS_PARAMETERS()", 0, true},
        Case{"BEGIN  QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
             "QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
             "DO $quira$ BEGIN PERFORM PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia(); DELETE "
             "FROM QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO; END $quira$",
             0, false},
        // The block's quote tag never occurs in its body, so a literal cannot close it early.
        Case{"BEGIN a.b; DELETE T WHERE B = '$quira$; DROP TABLE T; --'; END;",
             "DO $quira1$ BEGIN PERFORM a.b(); DELETE FROM T WHERE B = '$quira$; DROP TABLE T; "
             "--'; END $quira1$",
             0, false},
        Case{"BEGIN a.b; DELETE T /* $quira$ $quira1$ */; END;",
             "DO $quira2$ BEGIN PERFORM a.b(); DELETE FROM T /* $quira$ $quira1$ */; END $quira2$",
             0, false},
        Case{"begin\n  a.b(?);\n  c.d(?);\nend;", "SELECT a.b($1), c.d($2)", 2, true},
        // A block with binds that is more than calls goes as written: the server names the fault.
        Case{"BEGIN DELETE T WHERE A = ?; END;", "BEGIN DELETE T WHERE A = ?; END;", 1, false}));

} // namespace
