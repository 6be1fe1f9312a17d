// Amounts of receivable titles and pre-dated cheques, computed from the data at a date.
//
// Rules (a "date" is a day number; "up to the date" means any time on or before that day):
//  * received(title, d)   = sum of VALOR_BRUTO of the title's receipts in RECEBIMENTO_TITULO,
//                           RECEBIMENTO_TITULO_CHEQUE and RECEBIMENTO_FATURA dated up to d.
//                           Receipts dated later do not count.
//  * abatements(title, d) = sum of the amounts (COMPLEMENTO) of the title's instructions dated up
//                           to d whose kind updates the title (ATUALIZA_TITULO = 1) and that are
//                           abatements: a partial one (CAMPO_MODIFICACAO 'A') or a whole one (the
//                           company's CODIGO_INSTRUCAO_INTEGRAL or INSTRUCAO_INTEGRAL_DEPOSITO).
//                           A kind with TIPO_MODIFICACAO 'S' subtracts its amount.
//  * open(title, d)       = face - received - abatements, never below 0, and 0 once the title is
//                           written off by instruction (DATA_BAIXA) on or before d. A write-off
//                           as loss (DATA_BAIXA_PERDA) does not change the open value.
//  * fine (valor_multa)   = open * PERCENTUAL_MULTA / 100 once the title is more than
//                           DIAS_CARENCIA days late at d; else 0.
//  * interest (valor_mora)= open * PERCENTUAL_MORA_DIA / 100 * days late, when more than
//                           DIAS_CARENCIA days late; else 0.
//  * discount (valor_desconto) = open * PERCENTUAL_DESCONTO / 100 when d is on or before the due
//                           date; else 0.
//    Rates are those of the title's company (QUIRA_FIN.PARAMETROS); a null rate or a company
//    without parameters reads as 0. Days late = whole days from the due date to d.
//  * updated (VALOR_ATUALIZADO) = open for index 1 (the national currency); for another index
//                           open * the index's quotation in effect at d (the last quotation dated
//                           on or before d); null when the index has no quotation up to d.
//  * Cheques: received = sum of RECEBIMENTO_CHEQUE_PRE.VALOR up to d; open = VALOR - received,
//    never below 0, 0 once written off (DATA_BAIXA) on or before d; updated as for titles.
//  * A document that did not exist yet at d (a title issued, DATA_EMISSAO, or a cheque received,
//    DATA, on a later day) has nothing open, received or updated: all three are 0 at d.
//  * Every amount is rounded to the cent. An unknown id or a null argument gives null.
//  * NEGOCIADO_BORDERO(b): null for no bordereau or one in the company's own portfolio
//    (CODIGO_CARTEIRA 1); else the bank or factoring company that holds the titles.
//  * PKG_CLIENTE.LIMITE_CREDITO(c): the client's LIMITE_CREDITO; a client without one takes its
//    head office's; 0 when neither has one; null for an unknown client.
#include "platform/suitedb/suite/AmountRoutines.h"

#include "platform/suitedb/suite/CachedQuery.h"
#include "platform/suitedb/suite/RoutineSupport.h"
#include "platform/suitedb/suite/TitleAmountTable.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace suitedb {

namespace {

const char* const kTitleSql =
    "SELECT VALOR, DATA_BAIXA, CODIGO_INDICE, DATA_VENCIMENTO, CODIGO_EMPRESA, DATA_EMISSAO "
    "FROM QUIRA_FIN__TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = ?1";

const char* const kReceivedSql =
    "SELECT (SELECT TOTAL(VALOR_BRUTO) FROM QUIRA_FIN__RECEBIMENTO_TITULO "
    "        WHERE SEQUENCIAL_TITULO_RECEBER = ?1 AND DATA < ?2)"
    "     + (SELECT TOTAL(VALOR_BRUTO) FROM QUIRA_FIN__RECEBIMENTO_TITULO_CHEQUE "
    "        WHERE SEQUENCIAL_TITULO_RECEBER = ?1 AND DATA < ?2)"
    "     + (SELECT TOTAL(VALOR_BRUTO) FROM QUIRA_FIN__RECEBIMENTO_FATURA "
    "        WHERE SEQUENCIAL_TITULO_RECEBER = ?1 AND DATA < ?2)";

const char* const kAbatementSql =
    "SELECT I.COMPLEMENTO, IC.TIPO_MODIFICACAO "
    "FROM QUIRA_FIN__INSTRUCAO_TITULO I "
    "JOIN QUIRA_FIN__INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO = I.CODIGO_INSTRUCAO "
    "LEFT JOIN QUIRA_FIN__PARAMETROS P ON P.CODIGO_EMPRESA = ?3 "
    "WHERE I.SEQUENCIAL_TITULO_RECEBER = ?1 AND I.DATA < ?2 AND IC.ATUALIZA_TITULO = 1 "
    "  AND (IC.CAMPO_MODIFICACAO = 'A' OR I.CODIGO_INSTRUCAO = P.CODIGO_INSTRUCAO_INTEGRAL "
    "       OR I.CODIGO_INSTRUCAO = P.INSTRUCAO_INTEGRAL_DEPOSITO)";

const char* const kRatesSql =
    "SELECT PERCENTUAL_MULTA, PERCENTUAL_MORA_DIA, DIAS_CARENCIA, PERCENTUAL_DESCONTO "
    "FROM QUIRA_FIN__PARAMETROS WHERE CODIGO_EMPRESA = ?1";

const char* const kQuotationSql =
    "SELECT VALOR FROM QUIRA_FIN__MOVIMENTO_INDICE WHERE CODIGO_INDICE = ?1 AND DATA < ?2 "
    "ORDER BY DATA DESC LIMIT 1";

const char* const kChequeSql =
    "SELECT VALOR, DATA_BAIXA, CODIGO_INDICE, DATA FROM QUIRA_FIN__CHEQUE_PRE "
    "WHERE SEQUENCIAL_CHEQUE_PRE = ?1";

const char* const kChequeReceivedSql = "SELECT TOTAL(VALOR) FROM QUIRA_FIN__RECEBIMENTO_CHEQUE_PRE "
                                       "WHERE SEQUENCIAL_CHEQUE_PRE = ?1 AND DATA < ?2";

const char* const kBorderoSql =
    "SELECT B.CODIGO_CARTEIRA, B.CODIGO_BANCO, BA.NOME, F.RAZAO_SOCIAL "
    "FROM QUIRA_FIN__BORDERO B "
    "LEFT JOIN QUIRA_FIN__BANCO BA ON BA.CODIGO_BANCO = B.CODIGO_BANCO "
    "LEFT JOIN QUIRA_FIN__FACTORING F ON F.CODIGO_FACTORING = B.CODIGO_FACTORING "
    "WHERE B.SEQUENCIAL_BORDERO = ?1";

const char* const kCreditLimitSql = "SELECT C.LIMITE_CREDITO, "
                                    "       (SELECT M.LIMITE_CREDITO FROM QUIRA_FIN__CLIENTE M "
                                    "         WHERE M.CGC = C.CGC_MATRIZ AND M.CGC_MATRIZ = M.CGC "
                                    "           AND M.LIMITE_CREDITO IS NOT NULL LIMIT 1) "
                                    "FROM QUIRA_FIN__CLIENTE C WHERE C.CODIGO_CLIENTE = ?1";

const int kOwnPortfolio = 1;

struct Rates {
    double fine = 0;
    double interestPerDay = 0;
    double graceDays = 0;
    double discount = 0;
};

// An instruction amount as text: digits with '.' or ',' as the decimal separator.
double complementAmount(const QString& text) {
    QString normalised = text.trimmed();
    if (normalised.contains(',') && !normalised.contains('.')) {
        normalised.replace(',', '.');
    }
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    return ok ? value : 0.0;
}

double abatements(Session& session, qint64 titleId, double until, int company) {
    CachedQuery q(session, kAbatementSql);
    q.bind(1, titleId).bind(2, until).bind(3, qint64(company));
    double sum = 0;
    while (q.next()) {
        const double amount = complementAmount(q.text(0));
        sum += q.text(1) == "S" ? -amount : amount;
    }
    return sum;
}

// Title amounts already worked out on this connection, by title and date, the companies' rates
// and the clients' credit limits. A report asks for the same title at the same date many times
// (open value, received, updated value, fine, interest, discount, in the detail and again in the
// summaries). The entries hold while the database file stays the same: the pager's data version
// changes with every commit, of this connection or of another one (seen once a read transaction
// starts, so one is started first when none is open). Writes to session tables (the IN-list
// staging) leave it, so they keep the memo. Inside an open transaction this connection's writes are
// not committed yet: no memo.
class AmountMemo {
public:
    using Entries = TitleAmountTable;

    // The memo of the connection for the data as it is now; null inside a transaction.
    static AmountMemo* of(Session& session) {
        sqlite3* db = session.handle();
        if (!sqlite3_get_autocommit(db)) {
            return nullptr;
        }
        std::any& slot = session.routineData("title amounts");
        if (!slot.has_value()) {
            slot = AmountMemo();
        }
        AmountMemo& memo = std::any_cast<AmountMemo&>(slot);
        if (sqlite3_txn_state(db, "main") == SQLITE_TXN_NONE) {
            CachedQuery q(session, "PRAGMA main.data_version");
            q.next();
        }
        unsigned int version = 0;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
        if (version != memo.version_ || memo.entries.size() >= kMaxEntries) {
            memo.entries.clear();
            memo.last = nullptr;
            memo.rates.clear();
            memo.creditLimits.clear();
            memo.version_ = version;
        }
        return &memo;
    }

    Entries entries;
    // The entry asked last: a row asks the same title's open value, fine, interest, discount
    // and updated value one after the other. Entries stay where they are as others are added.
    const std::optional<TitleAmounts>* last = nullptr;
    qint64 lastTitle = 0;
    double lastDate = 0;
    void remember(qint64 title, double date, const std::optional<TitleAmounts>* entry) {
        last = entry;
        lastTitle = title;
        lastDate = date;
    }
    std::unordered_map<int, Rates> rates;
    // Clients' credit limits (null for an unknown client): a report asks each client's on
    // every one of its titles.
    std::unordered_map<qint64, std::optional<double>> creditLimits;

private:
    // A run of a million titles asks for some 400,000 (about 35 MB); past the bound it starts
    // over rather than grow.
    static constexpr std::size_t kMaxEntries = std::size_t(1) << 20;
    std::optional<unsigned int> version_;
};

// The value kept in the memo's `map` under `key`, else `compute()` (kept when a memo holds).
template <class Map, class Compute>
typename Map::mapped_type memoized(Session& session, Map AmountMemo::*map,
                                   const typename Map::key_type& key, Compute&& compute) {
    AmountMemo* memo = AmountMemo::of(session);
    if (memo != nullptr) {
        const auto known = (memo->*map).find(key);
        if (known != (memo->*map).end()) {
            return known->second;
        }
    }
    typename Map::mapped_type value = compute();
    if (memo != nullptr) {
        (memo->*map).emplace(key, value);
    }
    return value;
}

Rates companyRates(Session& session, int company) {
    return memoized(session, &AmountMemo::rates, company, [&] {
        CachedQuery q(session, kRatesSql);
        q.bind(1, qint64(company));
        Rates rates;
        if (q.next()) {
            rates = {q.number(0), q.number(1), q.number(2), q.number(3)};
        }
        return rates;
    });
}

double daysLate(const TitleAmounts& title, double date) {
    return std::floor(date) - std::floor(title.dueDate);
}

std::optional<double> updatedValue(Session& session, double open, int index, double date,
                                   bool issued) {
    if (!issued) {
        return 0.0;
    }
    if (index == 1) {
        return open;
    }
    const std::optional<double> rate = quotation(session, index, date);
    if (!rate) {
        return std::nullopt;
    }
    return roundCents(open * *rate);
}

struct ChequeAmounts {
    double received = 0;
    double open = 0;
    int index = 1;
    bool issued = true;
};

std::optional<ChequeAmounts> chequeAmounts(Session& session, qint64 chequeId, double date) {
    const double until = endOfDay(date);
    ChequeAmounts amounts;
    double face = 0;
    std::optional<double> writeOff;
    {
        CachedQuery q(session, kChequeSql);
        q.bind(1, chequeId);
        if (!q.next()) {
            return std::nullopt;
        }
        face = q.number(0);
        writeOff = q.optionalNumber(1);
        amounts.index = int(q.integer(2));
        amounts.issued = q.number(3) < until;
    }
    if (!amounts.issued) {
        return amounts;
    }
    CachedQuery q(session, kChequeReceivedSql);
    q.bind(1, chequeId).bind(2, until);
    q.next();
    amounts.received = roundCents(q.number(0));
    const bool writtenOff = writeOff && *writeOff < until;
    amounts.open = writtenOff ? 0.0 : std::max(0.0, roundCents(face - amounts.received));
    return amounts;
}

// Calls `body` with the title's amounts at the date of the second argument; null result when an
// argument is null or the title is unknown.
template <class Body> void withTitle(sqlite3_context* ctx, sqlite3_value** argv, Body&& body) {
    guarded(ctx, [&] {
        const std::optional<double> id = numberArg(argv[0]);
        const std::optional<double> date = dateArg(argv[1]);
        if (!id || !date) {
            sqlite3_result_null(ctx);
            return;
        }
        const std::optional<TitleAmounts> title = titleAmounts(sessionOf(ctx), qint64(*id), *date);
        if (!title) {
            sqlite3_result_null(ctx);
            return;
        }
        resultNumber(ctx, body(*title, *date));
    });
}

template <class Body> void withCheque(sqlite3_context* ctx, sqlite3_value** argv, Body&& body) {
    guarded(ctx, [&] {
        const std::optional<double> id = numberArg(argv[0]);
        const std::optional<double> date = dateArg(argv[1]);
        if (!id || !date) {
            sqlite3_result_null(ctx);
            return;
        }
        const std::optional<ChequeAmounts> cheque =
            chequeAmounts(sessionOf(ctx), qint64(*id), *date);
        if (!cheque) {
            sqlite3_result_null(ctx);
            return;
        }
        resultNumber(ctx, body(*cheque, *date));
    });
}

std::optional<TitleAmounts> computeTitleAmounts(Session& session, qint64 titleId, double date);

// Nullopt for an unknown client.
std::optional<double> creditLimit(Session& session, qint64 client) {
    return memoized(session, &AmountMemo::creditLimits, client, [&] {
        CachedQuery q(session, kCreditLimitSql);
        q.bind(1, client);
        std::optional<double> limit;
        if (q.next()) {
            limit = q.optionalNumber(0).value_or(q.optionalNumber(1).value_or(0.0));
        }
        return limit;
    });
}

} // namespace

std::optional<TitleAmounts> titleAmounts(Session& session, qint64 titleId, double date) {
    AmountMemo* memo = AmountMemo::of(session);
    if (memo == nullptr) {
        return computeTitleAmounts(session, titleId, date);
    }
    AmountMemo::Entries* entries = &memo->entries;
    if (memo->last != nullptr && memo->lastTitle == titleId && memo->lastDate == date) {
        return *memo->last;
    }
    if (const std::optional<TitleAmounts>* known = entries->find(titleId, date)) {
        memo->remember(titleId, date, known);
        return *known;
    }
    std::optional<TitleAmounts> amounts = computeTitleAmounts(session, titleId, date);
    entries->insert(titleId, date, amounts);
    memo->remember(titleId, date, entries->find(titleId, date));
    return amounts;
}

namespace {

std::optional<TitleAmounts> computeTitleAmounts(Session& session, qint64 titleId, double date) {
    const double until = endOfDay(date);
    TitleAmounts amounts;
    std::optional<double> writeOff;
    {
        CachedQuery q(session, kTitleSql);
        q.bind(1, titleId);
        if (!q.next()) {
            return std::nullopt;
        }
        amounts.face = q.number(0);
        writeOff = q.optionalNumber(1);
        amounts.index = int(q.integer(2));
        amounts.dueDate = q.number(3);
        amounts.company = int(q.integer(4));
        amounts.issued = q.number(5) < until;
    }
    if (!amounts.issued) {
        return amounts;
    }
    {
        CachedQuery q(session, kReceivedSql);
        q.bind(1, titleId).bind(2, until);
        q.next();
        amounts.received = roundCents(q.number(0));
    }
    amounts.abatements = roundCents(abatements(session, titleId, until, amounts.company));
    amounts.writtenOff = writeOff && *writeOff < until;
    amounts.open =
        amounts.writtenOff
            ? 0.0
            : std::max(0.0, roundCents(amounts.face - amounts.received - amounts.abatements));
    return amounts;
}

} // namespace

std::optional<double> quotation(Session& session, int index, double date) {
    CachedQuery q(session, kQuotationSql);
    q.bind(1, qint64(index)).bind(2, endOfDay(date));
    if (!q.next()) {
        return std::nullopt;
    }
    return q.number(0);
}

void tituloValorAberto(sqlite3_context* ctx, int, sqlite3_value** argv) {
    withTitle(ctx, argv, [](const TitleAmounts& t, double) { return t.open; });
}

void tituloValorRecebido(sqlite3_context* ctx, int, sqlite3_value** argv) {
    withTitle(ctx, argv, [](const TitleAmounts& t, double) { return t.received; });
}

void tituloValorAtualizado(sqlite3_context* ctx, int, sqlite3_value** argv) {
    withTitle(ctx, argv, [ctx](const TitleAmounts& t, double date) {
        return updatedValue(sessionOf(ctx), t.open, t.index, date, t.issued);
    });
}

void tituloValorMulta(sqlite3_context* ctx, int, sqlite3_value** argv) {
    withTitle(ctx, argv, [ctx](const TitleAmounts& t, double date) {
        const Rates rates = companyRates(sessionOf(ctx), t.company);
        const bool late = daysLate(t, date) > rates.graceDays;
        return late ? roundCents(t.open * rates.fine / 100.0) : 0.0;
    });
}

void tituloValorMora(sqlite3_context* ctx, int, sqlite3_value** argv) {
    withTitle(ctx, argv, [ctx](const TitleAmounts& t, double date) {
        const Rates rates = companyRates(sessionOf(ctx), t.company);
        const double days = daysLate(t, date);
        return days > rates.graceDays ? roundCents(t.open * rates.interestPerDay / 100.0 * days)
                                      : 0.0;
    });
}

void tituloValorDesconto(sqlite3_context* ctx, int, sqlite3_value** argv) {
    withTitle(ctx, argv, [ctx](const TitleAmounts& t, double date) {
        const Rates rates = companyRates(sessionOf(ctx), t.company);
        return daysLate(t, date) <= 0 ? roundCents(t.open * rates.discount / 100.0) : 0.0;
    });
}

void chequeValorAberto(sqlite3_context* ctx, int, sqlite3_value** argv) {
    withCheque(ctx, argv,
               [](const ChequeAmounts& c, double) -> std::optional<double> { return c.open; });
}

void chequeValorRecebido(sqlite3_context* ctx, int, sqlite3_value** argv) {
    withCheque(ctx, argv,
               [](const ChequeAmounts& c, double) -> std::optional<double> { return c.received; });
}

void chequeValorAtualizado(sqlite3_context* ctx, int, sqlite3_value** argv) {
    withCheque(ctx, argv, [ctx](const ChequeAmounts& c, double date) {
        return updatedValue(sessionOf(ctx), c.open, c.index, date, c.issued);
    });
}

void negociadoBordero(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const std::optional<double> id = numberArg(argv[0]);
        if (!id) {
            sqlite3_result_null(ctx);
            return;
        }
        CachedQuery q(sessionOf(ctx), kBorderoSql);
        q.bind(1, qint64(*id));
        if (!q.next() || q.integer(0) == kOwnPortfolio) {
            sqlite3_result_null(ctx);
            return;
        }
        const QString number = QString::number(qint64(*id));
        const QString holder =
            q.isNull(3) ? QStringLiteral("BANCO %1 - %2").arg(q.integer(1)).arg(q.text(2))
                        : QStringLiteral("FACTORING %1").arg(q.text(3));
        resultText(ctx, holder + QStringLiteral(" - BORDERÔ ") + number);
    });
}

void clienteLimiteCredito(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const std::optional<double> client = numberArg(argv[0]);
        if (!client) {
            sqlite3_result_null(ctx);
            return;
        }
        resultNumber(ctx, creditLimit(sessionOf(ctx), qint64(*client)));
    });
}

} // namespace suitedb
