// The amount routines on the hand-built receivables of amounts-fixture.sql; every expected
// figure is worked out beside its case.
#include "tests/platform/suitedb/suite/SuiteTestDatabase.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using suitetest::day;

// One row of the case tables. An expected 0 and an expected nullopt are different outcomes: 0
// demands a real value from the routine, so an answer of null where nothing is open fails the
// case.
struct AmountCase {
    const char* routine; // package.function
    qint64 id;
    double date;
    std::optional<double> expected; // nullopt: null
    // Appended to the failure message after the routine name, since rows of one table share the
    // same assertion lines and could not be told apart otherwise.
    const char* why;
};

// googletest builds a new fixture object for each test, so each one loads its own database file,
// and the tests that insert or update rows leave the others untouched.
class AmountRoutinesTest : public ::testing::Test {
protected:
    // The database takes its path from dir, which works because dir is declared first and so is
    // constructed first. The script runs before the connection opens, so the connection starts on
    // filled tables.
    AmountRoutinesTest() : database(dir.file("amounts.db")) {
        database.execFile("amounts-fixture.sql");
        connection = database.open("DEMO");
    }

    // A function name cannot be bound as a parameter, so it is pasted into the text, while id and
    // date stay bound. Both are variants so that a test can pass null for either.
    db::Variant call(const QString& routine, const db::Variant& id, const db::Variant& date) {
        return suitetest::scalar(
            *connection, QStringLiteral("SELECT %1(?, ?) FROM DUAL").arg(routine), {id, date});
    }

    // The null test comes before the figure is read. ASSERT_FALSE leaves only this method when it
    // fails, so the calling loop still goes on to the next row.
    void check(const AmountCase& c) {
        const db::Variant value =
            call(c.routine, db::Variant::integer(c.id), db::Variant::dateTime(c.date));
        if (!c.expected) {
            EXPECT_TRUE(value.isNull()) << c.routine << " " << c.why;
        } else {
            ASSERT_FALSE(value.isNull()) << c.routine << " " << c.why;
            // The tolerance absorbs binary rounding of figures such as 399.90, yet is ten times
            // smaller than a cent, so an amount wrong by one cent still fails.
            EXPECT_NEAR(value.toDouble(), *c.expected, 0.001) << c.routine << " " << c.why;
        }
    }

    // Members are destroyed in reverse order: the connection goes first, then the database, then
    // the directory that holds the file. Moving dir below the others would also break the
    // constructor.
    testsupport::TempDir dir;
    suitetest::SuiteTestDatabase database;
    std::unique_ptr<suitedb::EngineConnection> connection;
};

const char* const kOpen = "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO";
const char* const kReceived = "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO";
const char* const kUpdated = "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO";
// These three spell the function in lower case, unlike the three above, so the calls also cover
// names written in mixed case.
const char* const kFine = "QUIRA_FIN.PKG_TITULO_RECEBER.valor_multa";
const char* const kInterest = "QUIRA_FIN.PKG_TITULO_RECEBER.valor_mora";
const char* const kDiscount = "QUIRA_FIN.PKG_TITULO_RECEBER.valor_desconto";

// The base date stands for the whole day: the cheque receipt at noon on 12-15 is later than the
// date passed in, yet it counts, giving 300 + 100 = 400 received and 1000 - 400 = 600 open.
TEST_F(AmountRoutinesTest, TitleWithReceiptsAroundTheBaseDate) {
    // T1: face 1000; receipts 300 on 12-05, 100 at noon on 12-15 (cheque), 200 on 12-20.
    const AmountCase cases[] = {
        {kReceived, 1, day(2026, 12, 4), 0, "before any receipt"},
        {kOpen, 1, day(2026, 12, 4), 1000, "before any receipt"},
        {kReceived, 1, day(2026, 12, 5), 300, "the receipt day counts"},
        {kOpen, 1, day(2026, 12, 5), 700, "1000 - 300"},
        {kReceived, 1, day(2026, 12, 15), 400, "300 + 100 received later that day"},
        {kOpen, 1, day(2026, 12, 15), 600, "the 200 of 12-20 does not count yet"},
        {kOpen, 1, day(2026, 12, 19), 600, "still before the third receipt"},
        {kReceived, 1, day(2026, 12, 20), 600, "all three receipt tables"},
        {kOpen, 1, day(2026, 12, 20), 400, "1000 - 600"},
        {kUpdated, 1, day(2026, 12, 15), 600, "index 1: the open value"},
    };
    for (const AmountCase& c : cases) {
        check(c);
    }
}

// Title 5 shows the floor at zero: 100 - 150 would be -50, but the open value is 0 while the
// received value keeps the full 150. So open plus received equals the face value only for titles
// that are not overpaid. Title 2 shows that a write-off closes the debt from its own day on and
// adds nothing to the received value.
TEST_F(AmountRoutinesTest, WriteOffsAndLimits) {
    const AmountCase cases[] = {
        {kOpen, 2, day(2026, 12, 15), 800, "written off on 12-18, after the base date: open"},
        {kOpen, 2, day(2026, 12, 17), 800, "the day before the write-off"},
        {kOpen, 2, day(2026, 12, 18), 0, "written off on that day"},
        {kReceived, 2, day(2026, 12, 18), 0, "a write-off is no receipt"},
        {kOpen, 5, day(2026, 12, 15), 0, "received 150 of 100: never negative"},
        {kReceived, 5, day(2026, 12, 15), 150, "what was received"},
        {kOpen, 6, day(2026, 12, 15), 250, "a loss write-off keeps the debt open"},
        {kOpen, 999, day(2026, 12, 15), std::nullopt, "unknown title"},
    };
    for (const AmountCase& c : cases) {
        check(c);
    }
}

// T3 step by step: 1000 - 100 = 900, then 900 - 50 = 850, then the cancellation adds the 50 back
// to 900, and the whole abatement of 900 leaves 0. Each step must show only from its own date on,
// so the balance goes up again between 12-02 and 12-03.
TEST_F(AmountRoutinesTest, AbatementsOfBothKinds) {
    // T3: face 1000; partial 100 on 12-01 (plus an instruction that updates nothing), partial
    // 50 on 12-02 cancelled on 12-03, whole 900 on 12-10. T8: face 600, 200.10 received on
    // 12-01 and the rest, 399.90, abated by a whole deposit on 12-04.
    const AmountCase cases[] = {
        {kOpen, 3, day(2026, 11, 30), 1000, "before the abatements"},
        {kOpen, 3, day(2026, 12, 1), 900, "partial 100; the informative 999 does not count"},
        {kOpen, 3, day(2026, 12, 2), 850, "partial 50 written with a comma"},
        {kOpen, 3, day(2026, 12, 3), 900, "the 50 cancelled"},
        {kOpen, 3, day(2026, 12, 10), 0, "whole abatement of the rest"},
        {kReceived, 3, day(2026, 12, 10), 0, "abatements are not received"},
        {kOpen, 8, day(2026, 12, 3), 399.90, "600 - 200.10"},
        {kOpen, 8, day(2026, 12, 4), 0, "whole abatement by deposit, to the cent"},
    };
    for (const AmountCase& c : cases) {
        check(c);
    }
}

// Charges are figured on the value open at the base date, not on the face: T1 pays 600 * 2 % = 12
// on 12-15, while its discount on 12-10 is 700 * 5 % = 35, before the cheque came in. Grace only
// delays the charge: on the fourth day T7 owes interest for all 4 days, 2000 * 1 % * 4 = 80, not
// just for the one day past the grace.
TEST_F(AmountRoutinesTest, FinesInterestAndDiscounts) {
    // T1 (company 1: fine 2 %, interest 0.1 %/day, no grace, discount 5 %), due 12-10.
    // T4 (company 2: every rate null). T7 (company 3: fine 10 %, 1 %/day, 3 days of grace).
    const AmountCase cases[] = {
        {kFine, 1, day(2026, 12, 15), 12, "2 % of the open 600, 5 days late"},
        {kInterest, 1, day(2026, 12, 15), 3, "600 * 0.1 % * 5 days"},
        {kDiscount, 1, day(2026, 12, 15), 0, "no discount once late"},
        {kFine, 1, day(2026, 12, 10), 0, "on the due date: not late"},
        {kInterest, 1, day(2026, 12, 10), 0, "on the due date: not late"},
        {kDiscount, 1, day(2026, 12, 10), 35, "5 % of the open 700 up to the due date"},
        {kFine, 4, day(2026, 12, 15), 0, "null fine rate reads as 0"},
        {kInterest, 4, day(2026, 12, 15), 0, "null interest rate reads as 0"},
        {kDiscount, 4, day(2026, 10, 15), 0, "null discount rate reads as 0"},
        {kFine, 7, day(2026, 12, 13), 0, "3 days late: within the grace"},
        {kInterest, 7, day(2026, 12, 13), 0, "3 days late: within the grace"},
        {kFine, 7, day(2026, 12, 14), 200, "10 % of 2000"},
        {kInterest, 7, day(2026, 12, 14), 80, "2000 * 1 % * 4 days"},
        {kFine, 2, day(2026, 12, 20), 0, "written off: nothing open to charge"},
    };
    for (const AmountCase& c : cases) {
        check(c);
    }
}

// The newest quotation on or before the base date applies: Sunday 12-13 falls back to Friday's
// 5.5, so 500 * 5.5 = 2750. With none before the date the result is null rather than 0 or the
// unconverted 500, as a debt of unknown worth is not a debt of nothing.
TEST_F(AmountRoutinesTest, UpdatedValueUsesTheQuotationInEffect) {
    // T4: 500 dollars; quotations 5.0 on 12-10 (Thu), 5.5 on 12-11 (Fri), 6.0 on 12-14 (Mon).
    const AmountCase cases[] = {
        {kUpdated, 4, day(2026, 12, 14), 3000, "quotation of the day"},
        {kUpdated, 4, day(2026, 12, 13), 2750, "Sunday: the Friday quotation"},
        {kUpdated, 4, day(2026, 12, 10), 2500, "first quotation"},
        {kUpdated, 4, day(2026, 12, 9), std::nullopt, "no quotation yet: unknown"},
        {kOpen, 4, day(2026, 12, 14), 500, "the open value stays in dollars"},
    };
    for (const AmountCase& c : cases) {
        check(c);
    }
}

// The cheque package follows the same day rules as the titles: clearing or writing off counts on
// its own day and not the day before. Cheque 2 combines both steps: 200 - 50 = 150 dollars open,
// times 6.0 gives 900.
TEST_F(AmountRoutinesTest, PreDatedCheques) {
    const char* open = "QUIRA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO";
    const char* received = "QUIRA_FIN.PKG_CHEQUE_PRE.VALOR_RECEBIDO";
    const char* updated = "QUIRA_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO";
    const AmountCase cases[] = {
        {open, 1, day(2026, 12, 11), 300, "not yet deposited"},
        {open, 1, day(2026, 12, 12), 0, "cleared on 12-12"},
        {received, 1, day(2026, 12, 12), 300, "cleared amount"},
        {received, 1, day(2026, 12, 11), 0, "not yet"},
        {open, 2, day(2026, 12, 15), 150, "200 - 50 received"},
        {updated, 2, day(2026, 12, 15), 900, "150 dollars at 6.0"},
        {open, 3, day(2026, 12, 4), 200, "written off on 12-05"},
        {open, 3, day(2026, 12, 5), 0, "written off"},
        {open, 99, day(2026, 12, 5), std::nullopt, "unknown cheque"},
    };
    for (const AmountCase& c : cases) {
        check(c);
    }
}

TEST_F(AmountRoutinesTest, DocumentsThatDidNotExistYetAtTheDate) {
    // T9: 400 dollars issued on 12-16 at 15:00, 100 received on 12-20. Cheque 4: 100 dollars
    // received on 12-16. Dollar quotation 6.0 from 12-14. Before its issue day a document has
    // nothing open, received or updated, though a quotation exists.
    const char* chequeOpen = "QUIRA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO";
    const char* chequeReceived = "QUIRA_FIN.PKG_CHEQUE_PRE.VALOR_RECEBIDO";
    const char* chequeUpdated = "QUIRA_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO";
    // The issue test takes precedence over the quotation. The last row asks for 12-09, when no
    // quotation exists, and still expects 0, whereas T4 on that same date gives null because it is
    // a debt that cannot be converted.
    const AmountCase cases[] = {
        {kOpen, 9, day(2026, 12, 15), 0, "the day before the issue"},
        {kReceived, 9, day(2026, 12, 15), 0, "the day before the issue"},
        {kUpdated, 9, day(2026, 12, 15), 0, "the day before the issue, a quotation in effect"},
        {kDiscount, 9, day(2026, 12, 15), 0, "nothing open to discount"},
        {kOpen, 9, day(2026, 12, 1), 0, "long before the issue"},
        {kOpen, 9, day(2026, 12, 16), 400, "the issue day counts, whatever the hour"},
        {kUpdated, 9, day(2026, 12, 16), 2400, "400 dollars at 6.0"},
        {kOpen, 9, day(2026, 12, 20), 300, "400 - 100"},
        {kReceived, 9, day(2026, 12, 20), 100, "the receipt after the issue"},
        {chequeOpen, 4, day(2026, 12, 15), 0, "the day before the cheque was received"},
        {chequeReceived, 4, day(2026, 12, 15), 0, "the day before the cheque was received"},
        {chequeUpdated, 4, day(2026, 12, 15), 0, "the day before, a quotation in effect"},
        {chequeOpen, 4, day(2026, 12, 16), 100, "the day it was received"},
        {chequeUpdated, 4, day(2026, 12, 16), 600, "100 dollars at 6.0"},
        {chequeUpdated, 4, day(2026, 12, 9), 0, "before it existed, though no quotation yet"},
    };
    for (const AmountCase& c : cases) {
        check(c);
    }
}

// One argument is null at a time, so each of the two must yield null by itself. This differs from
// a null rate in the data, which counts as 0.
TEST_F(AmountRoutinesTest, NullArgumentsGiveNull) {
    for (const char* routine : {kOpen, kReceived, kUpdated, kFine, kInterest, kDiscount}) {
        EXPECT_TRUE(call(routine, db::Variant(), db::Variant::dateTime(day(2026, 12, 15))).isNull())
            << routine;
        // Title 1 has amounts on the dates used above, so the null result here can only come from
        // the missing date.
        EXPECT_TRUE(call(routine, db::Variant::integer(1), db::Variant()).isNull()) << routine;
    }
}

TEST_F(AmountRoutinesTest, BordereauNegotiationAndCreditLimit) {
    // These two functions take a single argument and no date, so they cannot go through call() or
    // the case tables.
    const auto bordereau = [&](const db::Variant& id) {
        return suitetest::scalar(*connection, "SELECT QUIRA_FIN.NEGOCIADO_BORDERO(?) FROM DUAL",
                                 {id});
    };
    // Null is a regular answer here: bordereau 1 is held in the own portfolio and has no
    // negotiating party to name. The two filled texts show the two forms, one for a bank and one
    // for a factoring company.
    EXPECT_TRUE(bordereau(db::Variant::integer(1)).isNull()) << "own portfolio";
    EXPECT_EQ(bordereau(db::Variant::integer(2)).toString(), "BANCO 341 - Itaú - BORDERÔ 2");
    EXPECT_EQ(bordereau(db::Variant::integer(3)).toString(), "FACTORING Fomento Sul - BORDERÔ 3");
    EXPECT_TRUE(bordereau(db::Variant()).isNull());
    EXPECT_TRUE(bordereau(db::Variant::integer(77)).isNull());

    const auto limit = [&](qint64 client) {
        return suitetest::scalar(*connection,
                                 "SELECT QUIRA_FIN.PKG_CLIENTE.LIMITE_CREDITO(?) FROM DUAL",
                                 {db::Variant::integer(client)});
    };
    EXPECT_DOUBLE_EQ(limit(1).toDouble(), 5000);
    // The lookup goes from the client's own limit to the head office's and ends at 0: client 2
    // inherits 5000, client 3 keeps its 700 although it is a branch, and client 4 finds nothing on
    // either level.
    EXPECT_DOUBLE_EQ(limit(2).toDouble(), 5000) << "a branch without limit takes the head's";
    EXPECT_DOUBLE_EQ(limit(3).toDouble(), 700) << "a branch with its own limit";
    EXPECT_DOUBLE_EQ(limit(4).toDouble(), 0) << "no limit anywhere";
    // Null here, against the 0 of client 4, keeps a client without a limit apart from an id that
    // yields no answer at all.
    EXPECT_TRUE(limit(99).isNull());
}

TEST_F(AmountRoutinesTest, RoutinesWorkPerRowOfAQuery) {
    // The report calls them once per title in one statement.
    auto statement = connection->prepare(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER, "
        "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, ?) A "
        "FROM QUIRA_FIN.TITULO_RECEBER T ORDER BY 1");
    // The date is bound once for the whole statement, while the title id changes with every row,
    // so a result kept from one row must not leak into the next.
    auto cursor = statement->execute({db::Variant::dateTime(day(2026, 12, 15))});
    std::vector<db::Variant> row;
    std::vector<double> open;
    while (cursor->fetch(row)) {
        open.push_back(row[1].toDouble());
    }
    // ORDER BY 1 puts title n at position n, so the list reads T1 = 600, T2 = 800, T3 = 0 and so
    // on to T9, not yet issued on 12-15. The comparison is exact, so T8, 600 - 200.10 - 399.90,
    // must come out as a clean 0 without a rounding residue.
    EXPECT_EQ(open, (std::vector<double>{600, 800, 0, 500, 0, 250, 2000, 0, 0}));
}

} // namespace

namespace {

TEST_F(AmountRoutinesTest, AmountsFollowChangesMadeBetweenCalls) {
    // Asking twice for T1 on 12-15 reuses the amounts only while the data stays the same: a
    // receipt written by another connection, or by this one, counts at the next call.
    const auto open = [this] {
        return call(kOpen, db::Variant::integer(1), db::Variant::dateTime(day(2026, 12, 15)))
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(open(), 600);
    // The repeated call gives remembered amounts a chance to be in place before the data changes;
    // the steps below then show that they are given up.
    EXPECT_DOUBLE_EQ(open(), 600);
    // The receipt is dated 12-10, before the base date of 12-15, so it must lower the open value
    // to 600 - 50 = 550. This path writes to the table by its stored name with the double
    // underscore, the one below by its schema name.
    database.exec("INSERT INTO QUIRA_FIN__RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO, "
                  "SEQUENCIAL_TITULO_RECEBER, DATA, VALOR_BRUTO, VALOR_LIQUIDO) VALUES "
                  "(90, 1, julianday('2026-12-10') - 2415018.5, 50, 50)");
    EXPECT_DOUBLE_EQ(open(), 550) << "a receipt committed by another connection";
    suitetest::run(*connection, "DELETE FROM QUIRA_FIN.RECEBIMENTO_TITULO "
                                "WHERE SEQUENCIAL_RECEBIMENTO = 90");
    EXPECT_DOUBLE_EQ(open(), 600) << "a receipt removed by this connection";
}

TEST_F(AmountRoutinesTest, CreditLimitsFollowChangesMadeBetweenStatements) {
    // One statement asks a client's limit on every title; the next statement sees a limit
    // changed in between, by another connection or by this one.
    const auto limits = [this] {
        // CLIENTE D is deliberately not joined to C: it repeats each of the two clients once per
        // row of the table, four times, so one statement asks for the same limit several times.
        // The ordering puts the four answers for client 1 before those for client 2.
        auto statement =
            connection->prepare("SELECT QUIRA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) "
                                "FROM QUIRA_FIN.CLIENTE C, QUIRA_FIN.CLIENTE D "
                                "WHERE C.CODIGO_CLIENTE IN (1, 2) ORDER BY C.CODIGO_CLIENTE");
        auto cursor = statement->execute({});
        std::vector<double> values;
        std::vector<db::Variant> row;
        while (cursor->fetch(row)) {
            values.push_back(row[0].toDouble());
        }
        return values;
    };
    EXPECT_EQ(limits(), (std::vector<double>{5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000}));
    database.exec("UPDATE QUIRA_FIN__CLIENTE SET LIMITE_CREDITO = 6000 WHERE CODIGO_CLIENTE = 1");
    // Only client 1 was updated, yet all eight values move, because client 2 has no limit of its
    // own and takes the head office's. A limit remembered for the branch must therefore also be
    // dropped when the head office's row changes.
    EXPECT_EQ(limits(), (std::vector<double>{6000, 6000, 6000, 6000, 6000, 6000, 6000, 6000}))
        << "the head office's limit changed by another connection";
    suitetest::run(*connection, "UPDATE QUIRA_FIN.CLIENTE SET LIMITE_CREDITO = 800 "
                                "WHERE CODIGO_CLIENTE = 2");
    // Once client 2 has its own 800 it no longer follows the head office, so only its four rows
    // change.
    EXPECT_EQ(limits(), (std::vector<double>{6000, 6000, 6000, 6000, 800, 800, 800, 800}))
        << "the branch's own limit set by this connection";
}

} // namespace
