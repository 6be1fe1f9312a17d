#pragma once
// The module's SQL texts (Oracle dialect, positional '?' placeholders) as the server with the
// orafce extension accepts them. What PostgreSQL or orafce take as it is passes unchanged
// (INSTR, TRUNC of dates, DUAL, TO_CHAR/TO_DATE formats); only this is rewritten:
//   ?                                  → $1, $2, ... in order
//   NVL(a, b)                          → COALESCE(a, b), which takes mixed number kinds as
//                                        Oracle does (orafce's NVL stays where an argument is
//                                        a lone placeholder: it types it from the other one)
//   ''                                 → NULL (an empty text is NULL, as in the suite's texts)
//   SYSDATE                            → LOCALTIMESTAMP(0)
//   USER                               → UPPER(CURRENT_USER) (user names in upper case)
//   a || b || c                        → concat(a, b, c) (NULL operands as empty text)
//   DECODE(e, s1, r1, ..., d)          → CASE WHEN e IS NOT DISTINCT FROM s1 THEN r1 ... ELSE d
//                                        END (WHEN e IS NULL for a NULL search: NULL matches
//                                        NULL; mixed kinds as in Oracle)
//   COUNT(DISTINCT x) OVER (w)         → two dense ranks over w ordered by x, less a NULL x (w
//                                        without ORDER BY: the server has no DISTINCT windows)
//   a MINUS b                          → a EXCEPT b
//   DELETE t                           → DELETE FROM t
//   SCHEMA.PACKAGE.ROUTINE[(...)]      → PACKAGE.ROUTINE(...) for the suite's schemas: a
//                                        package is a schema of its own name ("()" added when
//                                        written without parentheses)
//   BEGIN call; ... END;               → SELECT call, ... (routines are functions; binds allowed)
//   BEGIN statements; END; (no binds)  → DO $quira$ BEGIN PERFORM call; statement; END $quira$
//                                        (the tag numbered, $quira1$..., when the body holds it)
//   a trailing ';'                     → dropped
// Comments, string literals and quoted names are copied byte for byte.
#include <QString>

namespace pgsql {

struct PgTranslation {
    QString sql;
    int parameters = 0;       // placeholders found
    bool returnsRows = false; // a query (SELECT or WITH): read through a cursor
};

PgTranslation translateForServer(const QString& oracleText);

} // namespace pgsql
