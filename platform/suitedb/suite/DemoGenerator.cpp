// The demo data. Fixed calendar: titles are issued from 2025-01-02 to 2026-12-15, nothing is
// received after 2026-12-15 ("today" of the data); quotations run on working days from
// 2024-12-02 to 2027-06-30.
//
// Registry: 4 companies (company 4 has no logo and no rates), 6 regions, 12 agents (agent 12 in
// no region), 5 client types, title kinds, collection kinds, banks, cost objects, 4 indexes
// (1 real, 2 dollar, 3 euro, 4 IGP-M) and the instruction and settlement kinds.
// Users: DEMO sees every company and region; REGIONAL sees companies 1 and 2 and regions 1 and 2.
// Titles: a mix of open, partly paid, fully paid, written off by instruction, written off as a
// loss, with partial, whole and cancelled abatements, and on cancelled or returned invoices.
// Every receipt and abatement keeps received + abatements <= face value at every date. Fixed
// rules on the title or cheque number add the cases the report's rules need (another agent than
// the client's, cheques in other indexes, clients without a row): see README.md.
#include "platform/suitedb/suite/DemoGenerator.h"

#include "platform/suitedb/suite/RolePassword.h"
#include "platform/suitedb/suite/TaxNumbers.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace suitedb {

namespace {

// The bounds for the dates drawn later: titles, bordereaux and cheques are issued between
// kFirstIssue and kToday, and receipts, write-offs and losses are held to kToday.
const QDate kFirstIssue(2025, 1, 2);
const QDate kToday(2026, 12, 15);
const QDate kFirstQuotation(2024, 12, 2);
// Title due dates run at most 120 days past kToday, to 2027-04-14, so the quotations reach beyond
// them. A longer term in title() or cheques() may need a later date here.
const QDate kLastQuotation(2027, 6, 30);
const int kCompanies = 4;
const int kRegions = 6;
// Twice kRegions. clients() takes a region's agent as the region number or that number plus
// kRegions, so changing one of the two constants shifts which agents are drawn.
const int kAgents = 12;

// Instruction codes (QUIRA_FIN.INSTRUCAO_COBRANCA) and settlement kinds (QUIRA_FIN.TIPO_BAIXA).
enum Instruction {
    PartialAbatement = 1,
    WholeAbatement = 2,
    CancelAbatement = 3,
    WriteOff = 4,
    Extension = 5,
    Protest = 6,
    // title() writes this in place of WholeAbatement on titles with an even number, so both codes
    // for a whole abatement occur.
    WholeDeposit = 7,
    PartialDeposit = 8,
    Bonus = 9,
    ClassifySent = 10,
    ClassifyKept = 11
};
// The values are the codes stored in QUIRA_FIN.TIPO_BAIXA. registry() numbers its list of names
// from 1 in this same order, so a new or moved kind must change in both places. title() also
// computes Deposit + 0..3 and needs the first four to stay consecutive.
enum SettlementKind {
    Deposit = 1,
    BankCollection = 2,
    Cheque = 3,
    InvoiceCompensation = 4,
    Cancellation = 5,
    ReturnCredit = 6,
    Loss = 7,
    Cash = 8
};
// The values index Inserts::receipts, so this order must match the order in which the Inserts
// constructor opens the three receipt tables.
enum ReceiptTable { TitleReceipt, ChequeReceipt, InvoiceReceipt };

// The turn of receipt tables and kinds: every kind appears in receipts, in all three tables.
const std::array<std::pair<ReceiptTable, int>, 14> kReceiptTurn = {{
    {TitleReceipt, Deposit},
    {TitleReceipt, BankCollection},
    {ChequeReceipt, Cheque},
    {InvoiceReceipt, InvoiceCompensation},
    {TitleReceipt, Cash},
    {InvoiceReceipt, ReturnCredit},
    {TitleReceipt, BankCollection},
    {ChequeReceipt, Deposit},
    {InvoiceReceipt, Cancellation},
    {TitleReceipt, Deposit},
    {TitleReceipt, Loss},
    {ChequeReceipt, Cheque},
    {InvoiceReceipt, BankCollection},
    {InvoiceReceipt, InvoiceCompensation},
}};

// Names are built by drawing an index up to size() - 1. Each draw takes one random number whatever
// the size, so adding a word changes the names but leaves the draws that follow in step.
const std::array<const char*, 10> kBusinessWords = {
    "Comercial",   "Distribuidora", "Indústria",    "Supermercado", "Atacadão",
    "Transportes", "Farmácia",      "Agropecuária", "Construtora",  "Papelaria"};
const std::array<const char*, 15> kSurnames = {
    "Silva",   "Souza",    "Oliveira", "Pereira", "Lima",   "Costa", "Ferreira", "Almeida",
    "Ribeiro", "Carvalho", "Gomes",    "Martins", "Araújo", "Rocha", "Barbosa"};
const std::array<const char*, 10> kFirstNames = {"Ana",   "João",  "Maria",  "José",     "Luíza",
                                                 "Pedro", "Carla", "Marcos", "Fernanda", "Paulo"};
const std::array<const char*, 4> kCompanySuffixes = {"Ltda", "S.A.", "ME", "EIRELI"};
// title() picks index 4 by number to favour 'F', the origin that gets an invoice row. Keep 'F' in
// that place if the list changes.
const char kOrigins[] = {'A', 'T', 'O', 'D', 'F', 'P'};

// What happens to a title after its issue, with its weight in hundredths: a scenario is drawn
// with one uniform number against the running sum of the weights.
enum class TitleScenario {
    Open,               // untouched
    PartlyPaid,         // one or two partial receipts
    PaidInParts,        // settled by one to three receipts
    WrittenOff,         // written off by instruction
    Loss,               // written off as a loss 60 days after its due date (when that has come)
    PartialAbatement,   // a partial abatement, maybe a receipt
    WholeAbatement,     // maybe a receipt, then a whole abatement of the rest
    CancelledAbatement, // a partial abatement and its cancellation
    InvoiceCancelled,   // its invoice cancelled or returned (invoices only)
    PaidHalfLate        // half received on or after the due date
};
struct WeightedScenario {
    int weight;
    TitleScenario scenario;
};
constexpr std::array<WeightedScenario, 10> kTitleScenarios = {{
    {34, TitleScenario::Open},
    {16, TitleScenario::PartlyPaid},
    {26, TitleScenario::PaidInParts},
    {4, TitleScenario::WrittenOff},
    {4, TitleScenario::Loss},
    {6, TitleScenario::PartialAbatement},
    {3, TitleScenario::WholeAbatement},
    {2, TitleScenario::CancelledAbatement},
    {2, TitleScenario::InvoiceCancelled},
    {3, TitleScenario::PaidHalfLate},
}};

// Checked at compile time, because pickScenario() divides the running sum by 100. With a smaller
// sum the fallback would give the remainder to the last scenario; with a larger one the scenarios
// at the end would be cut short or never drawn.
static_assert(
    [] {
        int sum = 0;
        for (const WeightedScenario& s : kTitleScenarios) {
            sum += s.weight;
        }
        return sum == 100;
    }(),
    "the weights of the title scenarios are hundredths");

// Expects a number from 0 up to but not including 1. With 0.50 the sums 34 and 50 are passed over,
// since 0.50 is not below 0.50, and 76 is the first above it, giving PaidInParts. The weights add
// up to 100, so the last return is reached only by a number of 1 or more.
TitleScenario pickScenario(double unit) {
    int sum = 0;
    for (const WeightedScenario& s : kTitleScenarios) {
        sum += s.weight;
        if (unit < sum / 100.0) {
            return s.scenario;
        }
    }
    return kTitleScenarios.back().scenario;
}

// Every 97th title and every 53rd cheque (from the 50th and the 20th) belong to a client code
// that has no client row: the report's outer joins to the client must keep them.
const qint64 kMissingClient = 999999999;
// The substitute code must stay above the real ones, which clients() counts from 1 to a fifteenth
// of the titles: 666,666 for the largest database. Title 147 gets it because 147 % 97 is 50,
// cheque 73 because 73 % 53 is 20.
qint64 clientCode(qint64 code, qint64 id, bool cheque) {
    const bool missing = cheque ? id % 53 == 20 : id % 97 == 50;
    return missing ? kMissingClient : code;
}

// Every 17th title (from the 3rd) has another agent than its client's (an agent at all when the
// client has none), so that grouping by agent differs from grouping the clients.
int titleAgent(int clientAgent, qint64 id) {
    if (id % 17 != 3) {
        return clientAgent;
    }
    // The next agent in the circle is never the client's own: 5 becomes 6 and 12 wraps to 1.
    // Without a client agent the title number decides, so title 3 gets 3 % 12 + 1 = 4. The result
    // stays within 1 to kAgents.
    return clientAgent == 0 ? int(id % kAgents) + 1 : clientAgent % kAgents + 1;
}

// Every 7th cheque (from the 3rd) is in dollars, euros or IGP-M, in turn; the rest in reais.
int chequeIndex(qint64 id) {
    // The integer division counts the blocks of seven: cheque 3 gives index 2, cheque 10 gives 3,
    // cheque 17 gives 4 and cheque 24 is back at 2.
    return id % 7 == 3 ? 2 + int(id / 7 % 3) : 1;
}

// QString::number ignores the machine's locale, so 1234.5 becomes 1234.50 with a point and no
// thousands separator on any machine, which the same-file promise needs.
QString amountText(double amount) {
    return QString::number(amount, 'f', 2);
}

// Rounds halves away from zero. The result is still a binary double near the cent value, so sums
// of amounts are rounded again after each addition to keep errors from building up.
double round2(double value) {
    return std::round(value * 100.0) / 100.0;
}

// A small bitmap logo: a coloured field with a band and a block pattern per company.
QByteArray logo(int company) {
    static const std::array<QColor, 3> colours = {QColor(0, 70, 140), QColor(150, 20, 30),
                                                  QColor(20, 110, 60)};
    // Three colours serve four companies, so the index wraps and company 4 would share the colour
    // of company 1; registry() stores no logo for company 4.
    const QColor base = colours[(company - 1) % colours.size()];
    QImage image(160, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The slanted stripes repeat every 40 steps and are 14 + company wide, 15 for company
            // 1 and 17 for company 3, so the logos differ in pattern as well as colour.
            const bool band = (x + y * 2) % 40 < 14 + company;
            const bool block =
                x > 100 && x < 150 && y > 10 && y < 50 && ((x / 10 + y / 10) % 2 == 0);
            if (band || block) {
                // Where a stripe and a block overlap, the darker block colour wins.
                image.setPixelColor(x, y, block ? base.darker(150) : base);
            }
        }
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return data;
}

} // namespace

// The SplitMix64 generator: the state moves by a fixed odd step and the output is a scrambled copy
// of it. It relies on unsigned overflow wrapping around and works with any seed, 0 included. Its
// own arithmetic, with no library distribution, keeps the numbers the same on every platform.
quint64 DemoGenerator::Random::next() {
    quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Both ends are included: range(1, 6) takes the number modulo 6 and adds 1. The caller must pass
// high >= low, since high equal to low - 1 would divide by zero. Exactly one number is drawn, even
// when both ends are equal.
int DemoGenerator::Random::range(int low, int high) {
    return low + int(next() % quint64(high - low + 1));
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd. The
// result is at least 0 and always below 1, as pickScenario() expects.
double DemoGenerator::Random::unit() {
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

// Rounding lets both ends occur. It is used for amounts and also for shares: cents(0.1, 0.6) gives
// a whole percentage from 0.10 to 0.60.
double DemoGenerator::Random::cents(double low, double high) {
    return round2(low + unit() * (high - low));
}

DemoGenerator::DemoGenerator(RowSinks& sinks, const DemoOptions& options)
    : sinks_(sinks), options_(options), random_(options.seed) {}

// The order matters. clients() fills clients_ and bordereaux() fills bordereauxByCompany_, and
// titles() and cheques() pick from both. From users() on, the steps also draw from the one
// generator random_, so moving a step or adding a draw changes the data generated after it, even
// with the same seed.
DemoSummary DemoGenerator::run() {
    registry();
    users();
    quotations();
    clients();
    bordereaux();
    titles();
    cheques();
    return summary_;
}

// Both days can be drawn. When high is not after low the answer is low and no random number is
// used, so callers may pass an empty or reversed range, and the number of draws depends on the
// dates.
QDate DemoGenerator::between(QDate low, QDate high) {
    if (high <= low) {
        return low;
    }
    return low.addDays(random_.range(0, int(low.daysTo(high))));
}

// Takes company numbers from 1 to kCompanies; any other number would read outside the array.
QString DemoGenerator::companyName(int company) const {
    static const std::array<const char*, kCompanies> names = {
        "Quira Alimentos S.A.", "Quira Distribuição Ltda", "Quira Logística Ltda",
        "Quira Exportação S.A."};
    return QString::fromUtf8(names[company - 1]);
}

void DemoGenerator::registry() {
    const auto companies =
        sinks_.table("QUIRA_FIS.EMPRESA", {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA",
                                           "CNPJ", "CIDADE", "UF", "LOGOTIPO"});
    static const std::array<std::pair<const char*, const char*>, kCompanies> places = {
        {{"Curitiba", "PR"}, {"São Paulo", "SP"}, {"Joinville", "SC"}, {"Santos", "SP"}}};
    // The short name is the first two words of the full one, for example "Quira Logística". logo()
    // runs for the last company too, but valueOrNull stores no picture for it.
    for (int c = 1; c <= kCompanies; ++c) {
        companies->add({qint64(c), companyName(c), companyName(c).section(' ', 0, 1),
                        makeCnpj(10203040 + c, 1), QString::fromUtf8(places[c - 1].first),
                        QString::fromLatin1(places[c - 1].second),
                        valueOrNull(c != kCompanies, logo(c))});
    }
    const auto parameters = sinks_.table(
        "QUIRA_FIN.PARAMETROS",
        {"CODIGO_EMPRESA", "CODIGO_INSTRUCAO_PARCIAL", "CODIGO_INSTRUCAO_INTEGRAL",
         "INSTRUCAO_PARCIAL_DEPOSITO", "INSTRUCAO_INTEGRAL_DEPOSITO", "CODIGO_BONIFICACAO",
         "CLASSIFICACAO_COM_ENVIO", "CLASSIFICACAO_SEM_ENVIO", "CODIGO_INSTRUCAO_BAIXA",
         "PERCENTUAL_MULTA", "PERCENTUAL_MORA_DIA", "DIAS_CARENCIA", "PERCENTUAL_DESCONTO"});
    for (int c = 1; c <= kCompanies; ++c) {
        // The rates differ by company so that a mix-up shows in the figures: company 2 has 0.035 a
        // day, 1 day of grace and 1.0 discount. Company 1 has a grace of 0, which is a stored
        // value and not the same as the empty fields of the last company.
        const bool rates = c != kCompanies; // the last company keeps its rates empty
        parameters->add({qint64(c), qint64(PartialAbatement), qint64(WholeAbatement),
                         qint64(PartialDeposit), qint64(WholeDeposit), qint64(Bonus),
                         qint64(ClassifySent), qint64(ClassifyKept), qint64(WriteOff),
                         valueOrNull(rates, 2.0), valueOrNull(rates, 0.033 + 0.001 * c),
                         valueOrNull(rates, qint64(c - 1)), valueOrNull(rates, 0.5 * c)});
    }
    const auto regions =
        sinks_.table("QUIRA_FIN.REGIAO_VENDA", {"SEQUENCIAL_REGIAO_VENDA", "NOME"});
    static const std::array<const char*, kRegions> regionNames = {
        "Sul", "Sudeste", "Centro-Oeste", "Nordeste", "Norte", "Exportação"};
    for (int r = 1; r <= kRegions; ++r) {
        regions->add({qint64(r), QString::fromUtf8(regionNames[r - 1])});
    }
    const auto agents = sinks_.table("QUIRA_FIN.REPRESENTANTE",
                                     {"CODIGO_REPRESENTANTE", "RAZAO_SOCIAL", "CGC_CPF"});
    const auto agentRegions = sinks_.table("QUIRA_FIN.REGIAO_REPRESENTANTE",
                                           {"SEQUENCIAL_REGIAO_VENDA", "CODIGO_REPRESENTANTE"});
    const auto grouping =
        sinks_.table("QUIRA_VEN.AGRUPAMENTO_AGENTE", {"CODIGO_REPRESENTANTE", "TIPO_AGRUPAMENTO"});
    // Every third agent has a CPF as a person and the others a CNPJ. Agents 5 and 10 get no
    // grouping row at all, which is a different case from the stored kind 2.
    for (int a = 1; a <= kAgents; ++a) {
        const QString name = QStringLiteral("%1 %2 Representações")
                                 .arg(QString::fromUtf8(kFirstNames[a % kFirstNames.size()]),
                                      QString::fromUtf8(kSurnames[a % kSurnames.size()]));
        agents->add(
            {qint64(a), name, a % 3 == 0 ? makeCpf(300000000 + a) : makeCnpj(50600000 + a, 1)});
        if (a < kAgents) {
            // Agents 1 to 11 go round the six regions, so agent 7 shares region 1 with agent 1.
            // Agents 4 and 8 also get the region after their own: 4 has regions 4 and 5, 8 has
            // regions 2 and 3.
            agentRegions->add({qint64((a - 1) % kRegions + 1), qint64(a)});
            if (a % 4 == 0) {
                agentRegions->add({qint64(a % kRegions + 1), qint64(a)});
            }
        }
        if (a % 5 != 0) {
            grouping->add({qint64(a), qint64(a % 3)}); // 2: no grouping
        }
    }
    const auto types = sinks_.table(
        "QUIRA_FIN.TIPO_CLIENTE", {"SEQUENCIAL_TIPO_CLIENTE", "CODIGO_TIPO_CLIENTE", "DESCRICAO"});
    static const std::array<const char*, 5> typeNames = {"Varejo", "Atacado", "Indústria",
                                                         "Governo", "Exportação"};
    // The sequence number and the code differ on purpose, 3 against 30. Clients refer to the
    // sequence number, and clients() draws it from 1 to 5, so a new type needs a wider range
    // there.
    for (int t = 1; t <= 5; ++t) {
        types->add({qint64(t), qint64(t * 10), QString::fromUtf8(typeNames[t - 1])});
    }
    const auto kinds = sinks_.table("QUIRA_FIN.ESPECIE_TITULO",
                                    {"SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "DESCRICAO"});
    static const std::array<std::pair<const char*, const char*>, 6> kindNames = {
        {{"DUP", "Duplicata"},
         {"NP", "Nota Promissória"},
         {"BOL", "Boleto"},
         {"REC", "Recibo"},
         {"CT", "Contrato"},
         {"CH", "Cheque Pré-Datado"}}};
    // The position in the list is the key. Titles draw kinds 1 to 5, and cheques() writes 6 as a
    // fixed number, so the cheque kind must stay sixth.
    for (int k = 1; k <= int(kindNames.size()); ++k) {
        kinds->add({qint64(k), QString::fromLatin1(kindNames[k - 1].first),
                    QString::fromUtf8(kindNames[k - 1].second)});
    }
    const auto collection =
        sinks_.table("QUIRA_FIN.ESPECIE_COBRANCA", {"ID_ESPECIE_COBRANCA", "DESCRICAO"});
    static const std::array<const char*, 5> collectionNames = {
        "Carteira", "Cobrança Bancária", "Depósito em Conta", "Desconto Bancário", "PIX"};
    for (int k = 1; k <= 5; ++k) {
        collection->add({qint64(k), QString::fromUtf8(collectionNames[k - 1])});
    }
    // The same six codes are written out again in bordereaux(), title() and cheques(); a code
    // changed here must change there, or those rows would point to a bank that does not exist.
    const auto banks = sinks_.table("QUIRA_FIN.BANCO", {"CODIGO_BANCO", "NOME"});
    static const std::array<std::pair<int, const char*>, 6> bankNames = {
        {{1, "Banco do Brasil"},
         {33, "Santander"},
         {104, "Caixa Econômica Federal"},
         {237, "Bradesco"},
         {341, "Itaú Unibanco"},
         {756, "Sicoob"}}};
    for (const auto& [code, name] : bankNames) {
        banks->add({qint64(code), QString::fromUtf8(name)});
    }
    const auto factoring =
        sinks_.table("QUIRA_FIN.FACTORING", {"CODIGO_FACTORING", "RAZAO_SOCIAL", "CNPJ"});
    factoring->add(
        {qint64(1), QStringLiteral("Fomento Sul Factoring Ltda"), makeCnpj(70800900, 1)});
    factoring->add({qint64(2), QStringLiteral("Capital Giro Fomento S.A."), makeCnpj(70800901, 1)});
    const auto costs = sinks_.table("QUIRA_GER.OBJETO_CUSTO", {"CODIGO_OBJETO_CUSTO", "DESCRICAO"});
    static const std::array<const char*, 5> costNames = {
        "Vendas Varejo", "Vendas Atacado", "Serviços", "Exportação", "Projetos Especiais"};
    // Codes are multiples of 100, from 100 to 500, and title() draws them as range(1, 5) * 100.
    for (int k = 1; k <= 5; ++k) {
        costs->add({qint64(k * 100), QString::fromUtf8(costNames[k - 1])});
    }
    const auto indexes = sinks_.table("QUIRA_FIN.INDICE", {"CODIGO_INDICE", "DESCRICAO", "SIGLA"});
    indexes->add({qint64(1), QStringLiteral("Real"), QStringLiteral("R$")});
    indexes->add({qint64(2), QStringLiteral("Dólar Americano"), QStringLiteral("US$")});
    indexes->add({qint64(3), QStringLiteral("Euro"), QStringLiteral("EUR")});
    indexes->add({qint64(4), QStringLiteral("IGP-M"), QStringLiteral("IGPM")});
    const auto settlement =
        sinks_.table("QUIRA_FIN.TIPO_BAIXA", {"CODIGO_TIPO_BAIXA", "DESCRICAO", "TIPO"});
    static const std::array<std::pair<const char*, const char*>, 8> settlementNames = {
        {{"Depósito em Conta", "D"},
         {"Cobrança Bancária", "B"},
         {"Cheque", "C"},
         {"Compensação de Fatura", "F"},
         {"Cancelamento de Nota", "N"},
         {"Crédito de Devolução", "CD"},
         {"Perda", "P"},
         {"Dinheiro", "D"}}};
    // The code is the position plus one, so the list must stay in the order of SettlementKind.
    for (int k = 1; k <= int(settlementNames.size()); ++k) {
        settlement->add({qint64(k), QString::fromUtf8(settlementNames[k - 1].first),
                         QString::fromLatin1(settlementNames[k - 1].second)});
    }
    const auto instructions =
        sinks_.table("QUIRA_FIN.INSTRUCAO_COBRANCA",
                     {"CODIGO_INSTRUCAO", "DESCRICAO", "ATUALIZA_TITULO", "CAMPO_MODIFICACAO",
                      "TIPO_MODIFICACAO", "TIPO_COMPLEMENTO"});
    struct Kind {
        int code;
        const char* name;
        int updates;
        const char* field;
        const char* change;
        const char* complement;
    };
    static const std::array<Kind, 11> instructionKinds = {{
        {PartialAbatement, "Abatimento Parcial", 1, "A", "A", "N"},
        {WholeAbatement, "Abatimento Integral", 1, "V", "A", "N"},
        {CancelAbatement, "Cancelamento de Abatimento", 1, "A", "S", "N"},
        {WriteOff, "Baixa por Instrução", 0, "", "", ""},
        {Extension, "Prorrogação de Vencimento", 0, "V", "A", "D"},
        {Protest, "Protesto", 0, "", "", ""},
        {WholeDeposit, "Depósito Integral", 1, "V", "A", "V"}, // a whole abatement not of kind N
        {PartialDeposit, "Depósito Parcial", 0, "V", "A", "N"},
        {Bonus, "Bonificação", 0, "", "", "N"},
        {ClassifySent, "Reclassificação com Envio", 0, "", "", ""},
        {ClassifyKept, "Reclassificação sem Envio", 0, "", "", ""},
    }};
    // Each entry carries its own code, so the order of this list, unlike that of the settlement
    // kinds, does not affect the codes.
    for (const Kind& k : instructionKinds) {
        instructions->add({qint64(k.code), QString::fromUtf8(k.name), qint64(k.updates),
                           QString::fromLatin1(k.field), QString::fromLatin1(k.change),
                           QString::fromLatin1(k.complement)});
    }
    const auto nls = sinks_.table("QUIRA.PARAMETRO_NLS", {"PARAMETRO", "VALOR"});
    nls->add({QStringLiteral("NLS_DATE_FORMAT"), QStringLiteral("DD/MM/YYYY")});
    nls->add({QStringLiteral("NLS_NUMERIC_CHARACTERS"), QStringLiteral(",.")});
}

void DemoGenerator::users() {
    // The salt comes from the seeded generator because the same seed and options must give the
    // same file, byte for byte. It takes 16 draws whatever the password is, so a different
    // password leaves the rest of the data unchanged.
    QByteArray salt(16, '\0');
    for (char& byte : salt) {
        byte = char(random_.next() & 0xFF);
    }
    const RoleHash hash = hashRolePassword(options_.rolePassword, salt);
    const auto roles = sinks_.table("QUIRA.PAPEL", {"PAPEL", "SALT", "HASH_SENHA", "ITERACOES"});
    // The iteration count is stored beside the salt and the hash, so a check of a password can
    // repeat the same calculation from this row.
    roles->add({QStringLiteral("QUIRA_USER"), hash.salt, hash.hash, qint64(hash.iterations)});
    const auto users = sinks_.table("QUIRA.USUARIO", {"USERNAME", "NOME", "ATIVO"});
    const auto grants = sinks_.table("QUIRA.USUARIO_PAPEL", {"USERNAME", "PAPEL"});
    const auto companies = sinks_.table("QUIRA.USUARIO_EMPRESA", {"USERNAME", "CODIGO_EMPRESA"});
    const auto regions =
        sinks_.table("QUIRA_FIN.REGIAO_USUARIO", {"USUARIO", "SEQUENCIAL_REGIAO_VENDA"});
    const auto staff =
        sinks_.table("QUIRA_RH.FUNCIONARIO", {"CODIGO_FUNCIONARIO", "NOME", "USERNAME",
                                              "CODIGO_EMPRESA", "VISUALIZAR_REGIOES"});
    users->add({QStringLiteral("DEMO"), QStringLiteral("Usuário de Demonstração"), qint64(1)});
    users->add(
        {QStringLiteral("REGIONAL"), QStringLiteral("Gerente Regional Sul-Sudeste"), qint64(1)});
    users->add({QStringLiteral("BLOQUEADO"), QStringLiteral("Usuário Desligado"), qint64(0)});
    // BLOQUEADO is left out here and in the company rows below: it is an inactive user with
    // neither a role nor a company.
    for (const char* user : {"DEMO", "REGIONAL"}) {
        grants->add({QString::fromLatin1(user), QStringLiteral("QUIRA_USER")});
    }
    for (int c = 1; c <= kCompanies; ++c) {
        companies->add({QStringLiteral("DEMO"), qint64(c)});
    }
    companies->add({QStringLiteral("REGIONAL"), qint64(1)});
    companies->add({QStringLiteral("REGIONAL"), qint64(2)});
    // Only REGIONAL gets region rows. The two users also differ in VISUALIZAR_REGIOES in their
    // staff rows: 1 for DEMO, 0 for REGIONAL.
    regions->add({QStringLiteral("REGIONAL"), qint64(1)});
    regions->add({QStringLiteral("REGIONAL"), qint64(2)});
    staff->add({qint64(1), QStringLiteral("Diretora Financeira"), QStringLiteral("DEMO"), qint64(1),
                qint64(1)});
    staff->add({qint64(2), QStringLiteral("Gerente Regional"), QStringLiteral("REGIONAL"),
                qint64(1), qint64(0)});
    // An employee without a user name, so that not every staff row leads to a user.
    staff->add({qint64(3), QStringLiteral("Auxiliar de Cobrança"), InsertValue(), qint64(2),
                InsertValue()});
    staff->add({qint64(4), QStringLiteral("Ex-Funcionário"), QStringLiteral("BLOQUEADO"), qint64(3),
                qint64(0)});
}

void DemoGenerator::quotations() {
    const auto insert =
        sinks_.table("QUIRA_FIN.MOVIMENTO_INDICE", {"CODIGO_INDICE", "DATA", "VALOR"});
    // Starting values of indexes 2, 3 and 4, in that order. Index 1, the real, gets no quotations.
    // The first stored value has already taken one day's step, so it is close to 5.20 and not
    // necessarily equal to it.
    std::array<double, 3> value = {5.20, 5.70, 1.0};
    for (QDate day = kFirstQuotation; day <= kLastQuotation; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5) {
            continue; // no quotation on weekends
        }
        for (int i = 0; i < 3; ++i) {
            // Dollar and euro move by at most half a percent a day in either direction, while
            // IGP-M grows by a steady 0.02 percent. IGP-M uses no random number, so each working
            // day takes two draws.
            const double step = i == 2 ? 0.0002 : (random_.unit() - 0.5) * 0.01;
            // The running value keeps its full precision and only the stored copy is rounded to
            // six places, so rounding does not add up over the days. The floor of 0.5 keeps the
            // walk clear of zero.
            value[i] = std::max(0.5, value[i] * (1.0 + step));
            insert->add({qint64(i + 2), day, std::round(value[i] * 1e6) / 1e6});
        }
    }
}

void DemoGenerator::clients() {
    // One client per 15 titles, but at least 12: 2,000 titles give 133 clients and 100 titles give
    // 12.
    const qint64 count = std::max<qint64>(12, options_.titles / 15);
    const auto entities = sinks_.table(
        "QUIRA_VEN.ENTIDADE", {"ID_ENTIDADE", "NOME", "CGC_CPF", "CONTATO_FINANCEIRO", "EMAIL"});
    const auto clients = sinks_.table(
        "QUIRA_FIN.CLIENTE", {"CODIGO_CLIENTE", "CGC", "CGC_MATRIZ", "RAZAO_SOCIAL",
                              "NOME_FANTAZIA", "ID_ENTIDADE", "FONE", "SEQUENCIAL_REGIAO_VENDA",
                              "SEQUENCIAL_TIPO_CLIENTE", "CODIGO_REPRESENTANTE", "LIMITE_CREDITO"});
    const auto links =
        sinks_.table("QUIRA_FIN.CLIENTE_REPRESENTANTE", {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE"});
    struct Head {
        int root;
        int branches;
        QString name;
        int region;
    };
    std::vector<Head> heads;
    for (qint64 code = 1; code <= count; ++code) {
        QString cgc;
        QString head;
        QString name;
        // Region 0 stands for no region and is stored as null. Codes 5, 16, 27 and so on start
        // that way, though a branch may still take its owner's region below.
        int region = code % 11 == 5 ? 0 : random_.range(1, kRegions);
        // Every fourth client is a branch of an earlier company. Code 1 is always a company, so
        // heads has an entry by the time code 4 asks for one. Persons are not added to heads and
        // so never own branches.
        const bool branch = code % 4 == 0 && !heads.empty();
        if (branch) {
            // A reference, because the owner's branch counter must advance. Nothing is added to
            // heads while it is in use, which would invalidate it. The head office is number 1, so
            // the first branch becomes 2, with the same root in its CNPJ.
            Head& owner = heads[random_.range(0, int(heads.size()) - 1)];
            cgc = makeCnpj(owner.root, ++owner.branches);
            head = makeCnpj(owner.root, 1);
            name = QStringLiteral("%1 - Filial %2").arg(owner.name).arg(owner.branches);
            region = random_.chance(0.7) ? owner.region : region;
        } else if (code % 7 == 2) { // a person
            // The numbers stay apart from those of other records: persons start at 100000000 and
            // agents at 300000000, and the step of 7 keeps nine digits even for the largest
            // database.
            cgc = makeCpf(100000000 + int(code) * 7);
            head = cgc;
            name =
                QStringLiteral("%1 %2 %3")
                    .arg(QString::fromUtf8(kFirstNames[random_.range(0, kFirstNames.size() - 1)]),
                         QString::fromUtf8(kSurnames[random_.range(0, kSurnames.size() - 1)]),
                         QString::fromUtf8(kSurnames[random_.range(0, kSurnames.size() - 1)]));
        } else {
            // Steps of 13 give each company a root of its own. With 666,666 clients the root
            // reaches 19,666,658, still eight digits and below those used for agents and factoring
            // firms.
            const int root = 11000000 + int(code) * 13;
            cgc = makeCnpj(root, 1);
            head = cgc;
            name = QStringLiteral("%1 %2 %3")
                       .arg(QString::fromUtf8(
                                kBusinessWords[random_.range(0, kBusinessWords.size() - 1)]),
                            QString::fromUtf8(kSurnames[random_.range(0, kSurnames.size() - 1)]),
                            QString::fromLatin1(
                                kCompanySuffixes[random_.range(0, kCompanySuffixes.size() - 1)]));
            heads.push_back({root, 1, name, region});
        }
        int agent = 0;
        if (code % 9 != 4) { // every ninth client has no agent
            // A client with a region gets one of two agents: region 2 gives 2 or 8. For region 6
            // the second choice wraps from 12 to 1, so agent 12, who has no region, is the main
            // agent only of clients without a region.
            agent = region == 0 ? random_.range(1, kAgents)
                                : (region - 1 + kRegions * random_.range(0, 1)) % (kAgents - 1) + 1;
        }
        // A head office or person always has a credit limit, a branch about half the time. The
        // amount is drawn even when it is then stored as null.
        const bool ownLimit = !branch || random_.chance(0.5);
        entities->add({code, name, cgc,
                       QStringLiteral("%1 %2").arg(
                           QString::fromUtf8(kFirstNames[code % kFirstNames.size()]),
                           QString::fromUtf8(kSurnames[(code / 3) % kSurnames.size()])),
                       QStringLiteral("financeiro%1@cliente.example").arg(code)});
        clients->add({code, cgc, head, name, name.section(' ', 0, 1), code,
                      QStringLiteral("(%1) 3%2")
                          .arg(random_.range(11, 99))
                          .arg(random_.range(1000000, 9999999)),
                      valueOrNull(region != 0, qint64(region)), qint64(random_.range(1, 5)),
                      valueOrNull(agent != 0, qint64(agent)),
                      valueOrNull(ownLimit, random_.cents(5000, 200000))});
        // The client's own agent is always linked, and one client in ten gets a second link to the
        // next agent in the circle, which is never the same one. A reader joining through this
        // table must expect two rows for such a client.
        if (agent != 0) {
            links->add({code, qint64(agent)});
            if (random_.chance(0.1)) {
                links->add({code, qint64(agent % kAgents + 1)});
            }
        }
        // Kept in memory for titles() and cheques(), with 0 for a missing region or agent where
        // the database row holds null.
        clients_.push_back({code, cgc, region, agent});
    }
    summary_.clients = count;
}

void DemoGenerator::bordereaux() {
    // At least four, so that each company has one. cheques() depends on this when it takes the
    // first of the company's list.
    const qint64 count = 4 + options_.titles / 500;
    const auto insert = sinks_.table(
        "QUIRA_FIN.BORDERO", {"SEQUENCIAL_BORDERO", "CODIGO_EMPRESA", "DATA", "CODIGO_CARTEIRA",
                              "CODIGO_BANCO", "CODIGO_FACTORING", "TAXA"});
    // Indexed by company number from 1, so slot 0 stays empty.
    bordereauxByCompany_.assign(kCompanies + 1, {});
    static const std::array<int, 6> banks = {1, 33, 104, 237, 341, 756};
    for (qint64 id = 1; id <= count; ++id) {
        const int company = int((id - 1) % kCompanies) + 1;
        // 1 own portfolio, 2 and 3 bank, 4 factoring; the first four cover all of them
        const int portfolio = int(((id - 1) + (id - 1) / kCompanies) % 4) + 1;
        const bool factoring = portfolio == 4;
        insert->add({id, qint64(company), between(kFirstIssue, kToday), qint64(portfolio),
                     valueOrNull(!factoring, qint64(banks[id % banks.size()])),
                     valueOrNull(factoring, qint64(id % 2 + 1)),
                     valueOrNull(portfolio != 1, random_.cents(1, 4))});
        bordereauxByCompany_[company].push_back(id);
    }
}

// Holds the sinks that the helpers of titles() write to side by side, since one title can add rows
// to several tables. It lives for a single run of titles().
struct DemoGenerator::Inserts {
    explicit Inserts(RowSinks& sinks)
        : titles(sinks.table("QUIRA_FIN.TITULO_RECEBER", {"SEQUENCIAL_TITULO_RECEBER",
                                                          "NUMERO_TITULO",
                                                          "CODIGO_EMPRESA",
                                                          "CODIGO_EMPRESA_LOCAL",
                                                          "SEQUENCIAL_ESPECIE_TITULO",
                                                          "CODIGO_CLIENTE",
                                                          "CODIGO_REPRESENTANTE",
                                                          "ID_ESPECIE_COBRANCA",
                                                          "CODIGO_BANCO",
                                                          "CODIGO_OBJETO_CUSTO",
                                                          "CODIGO_INDICE",
                                                          "ORIGEM",
                                                          "DATA_EMISSAO",
                                                          "DATA_VENCIMENTO",
                                                          "DATA_VENCIMENTO_ORIGINAL",
                                                          "VALOR",
                                                          "SEQUENCIAL_BORDERO",
                                                          "DATA_BAIXA",
                                                          "CODIGO_TIPO_BAIXA",
                                                          "DATA_BAIXA_PERDA",
                                                          "OBSERVACAO"})),
          receipts{receiptSink(sinks, "QUIRA_FIN.RECEBIMENTO_TITULO"),
                   receiptSink(sinks, "QUIRA_FIN.RECEBIMENTO_TITULO_CHEQUE"),
                   receiptSink(sinks, "QUIRA_FIN.RECEBIMENTO_FATURA")},
          instructions(sinks.table("QUIRA_FIN.INSTRUCAO_TITULO",
                                   {"SEQUENCIAL_INSTRUCAO", "SEQUENCIAL_TITULO_RECEBER",
                                    "CODIGO_INSTRUCAO", "DATA", "COMPLEMENTO", "OBSERVACAO"})),
          invoices(sinks.table("QUIRA_MAT.NOTA_SAIDA",
                               {"SEQUENCIAL_NOTA_SAIDA", "CODIGO_EMPRESA", "NUMERO_NOTA", "SERIE",
                                "DATA_EMISSAO", "CODIGO_CLIENTE", "VALOR_TOTAL", "SITUACAO"})),
          invoiceTitles(sinks.table("QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER",
                                    {"SEQUENCIAL_TITULO_RECEBER", "SEQUENCIAL_NOTA_SAIDA"})) {}

    // The three receipt tables share their columns.
    static std::unique_ptr<RowSink> receiptSink(RowSinks& sinks, const char* table) {
        return sinks.table(table, {"SEQUENCIAL_RECEBIMENTO", "SEQUENCIAL_TITULO_RECEBER", "DATA",
                                   "CODIGO_TIPO_BAIXA", "VALOR_BRUTO", "ACRESCIMO1", "ACRESCIMO2",
                                   "DESCONTO1", "DESCONTO2", "VALOR_LIQUIDO"});
    }

    std::unique_ptr<RowSink> titles;
    // Indexed by ReceiptTable.
    std::array<std::unique_ptr<RowSink>, 3> receipts;
    std::unique_ptr<RowSink> instructions;
    std::unique_ptr<RowSink> invoices;
    std::unique_ptr<RowSink> invoiceTitles;
};

// The sinks are a local object, and inserts_ lends them to title(), receipt() and instruction(),
// which must not be called at any other time. The pointer is cleared before the object goes out of
// scope.
void DemoGenerator::titles() {
    Inserts inserts(sinks_);
    inserts_ = &inserts;
    for (qint64 id = 1; id <= options_.titles; ++id) {
        title(id);
    }
    inserts_ = nullptr;
    summary_.titles = options_.titles;
    // Counted from the sinks, so it includes the cancellation rows that title() writes without
    // calling receipt(). It must be read while inserts still exists.
    summary_.receipts =
        inserts.receipts[0]->count() + inserts.receipts[1]->count() + inserts.receipts[2]->count();
}

// The turn runs on across titles, so table and kind follow from the number of receipts so far and
// not from the title; an invoice receipt may therefore belong to a title without an invoice. The
// numbers in nextReceipt_ are shared by the three tables, so none repeats between them. The kind
// is returned for the caller to store on the title.
int DemoGenerator::receipt(const Title& t, QDate date, double amount) {
    const auto [table, kind] = kReceiptTurn[receiptKindTurn_++ % kReceiptTurn.size()];
    // Positive after the due date, negative before it. A receipt of 1,000.00 ten days late has a
    // fine of 20.00 and interest of 3.30, net 1,023.30. One paid more than five days early has an
    // even chance of a 10.00 discount, net 990.00. Within five days before the due date nothing is
    // added or taken off.
    const qint64 late = t.due.daysTo(date);
    const double fine = late > 0 ? round2(amount * 0.02) : 0.0;
    const double interest = late > 0 ? round2(amount * 0.00033 * double(late)) : 0.0;
    const double discount = late < -5 && random_.chance(0.5) ? round2(amount * 0.01) : 0.0;
    inserts_->receipts[table]->add({nextReceipt_++, t.id, date, qint64(kind), amount, fine,
                                    interest, discount, 0.0,
                                    round2(amount + fine + interest - discount)});
    return kind;
}

// An amount of 0 leaves the complement null, as for a write-off. Otherwise the amount is stored as
// text with two decimals.
void DemoGenerator::instruction(const Title& t, int code, QDate date, double amount) {
    inserts_->instructions->add({nextInstruction_++, t.id, qint64(code), date,
                                 valueOrNull(amount > 0, amountText(amount)),
                                 QStringLiteral("Instrução %1 do título %2").arg(code).arg(t.id)});
}

void DemoGenerator::title(qint64 id) {
    // The client's agent is used below even when clientCode() swaps the code for the one without a
    // row, so such a title can still have an agent.
    const Client& client = clients_[random_.range(0, int(clients_.size()) - 1)];
    const qint64 clientOfTitle = clientCode(client.code, id, false);
    const int agent = titleAgent(client.agent, id);
    Title t;
    t.id = id;
    // Company 1 gets 45 percent plus a quarter of the rest, about 59 percent of the titles, and
    // the others about 14 percent each.
    t.company = random_.chance(0.45) ? 1 : random_.range(1, kCompanies);
    t.issue = between(kFirstIssue, kToday);
    t.due = t.issue.addDays(random_.range(15, 120));
    t.index = random_.chance(0.85) ? 1 : random_.range(2, 4);
    // The face value is in units of the title's own index, hence the lower ceiling for dollars,
    // euros and IGP-M.
    t.face = t.index == 1 ? random_.cents(50, 50000) : random_.cents(10, 10000);
    const QDate originalDue = random_.chance(0.85) ? t.due : t.due.addDays(-random_.range(5, 30));
    // Index 4 is 'F'. Titles whose number is not a multiple of 6 take it at once half the time and
    // otherwise draw evenly, so a little over half of all titles have an invoice.
    const char origin = kOrigins[id % 6 == 0 ? random_.range(0, 5)
                                             : (random_.chance(0.5) ? 4 : random_.range(0, 5))];
    const std::vector<qint64>& companyBordereaux = bordereauxByCompany_[t.company];
    const bool inBordereau = !companyBordereaux.empty() && random_.chance(0.1);
    // Never before the issue date, as the issue is at most kToday and the due date lies after it,
    // so a range from issue to lastReceipt always holds at least one day.
    const QDate lastReceipt = std::min(kToday, t.due.addDays(45));

    QDate writeOff;
    QDate loss;
    int settlementKind = 0;
    double received = 0;
    TitleScenario scenario = pickScenario(random_.unit());
    // About half the draws of this scenario land here, because about half the titles have no
    // invoice. Cancelled invoices thus come to about 1 percent of the titles and half-paid ones to
    // about 4.
    if (scenario == TitleScenario::InvoiceCancelled && origin != 'F') {
        scenario = TitleScenario::PaidHalfLate; // only an invoice can be cancelled
    }
    // Each payment overwrites settlementKind, so the title ends up with the kind of the payment
    // made last. received counts the amount before fine, interest and discount, as that is what is
    // set against the face value.
    const auto pay = [&](QDate date, double amount) {
        settlementKind = receipt(t, date, amount);
        received = round2(received + amount);
    };
    switch (scenario) {
    case TitleScenario::Open:
        break;
    case TitleScenario::PartlyPaid:
        // At most 60 percent, then at most half of the rest: of 1,000.00, 600.00 and 200.00. The
        // title is never fully paid. The second date is drawn on its own and may come before the
        // first, which does no harm as the total stays below the face value.
        pay(between(t.issue, lastReceipt), round2(t.face * random_.cents(0.1, 0.6)));
        if (random_.chance(0.4)) {
            pay(between(t.issue, lastReceipt),
                round2((t.face - received) * random_.cents(0.1, 0.5)));
        }
        break;
    case TitleScenario::PaidInParts: {
        const int parts = random_.range(1, 3);
        QDate date = t.issue;
        // Each date starts from the one before, so the parts are in order. The last part takes
        // what is left and absorbs the rounding: 100.00 in three parts is 33.33, 33.33 and 33.34.
        for (int p = 1; p <= parts; ++p) {
            date = between(date, lastReceipt);
            pay(date, p == parts ? round2(t.face - received) : round2(t.face / parts));
        }
        break;
    }
    case TitleScenario::WrittenOff:
        // At least ten days after the issue, or kToday for a title issued in the last ten days.
        writeOff = between(std::min(t.issue.addDays(10), kToday), kToday);
        // Gives the kinds Deposit to InvoiceCompensation in turn by title number, although no
        // receipt is written.
        settlementKind = Deposit + int(id % 4);
        instruction(t, WriteOff, writeOff, 0);
        break;
    case TitleScenario::Loss:
        loss = t.due.addDays(60);
        // Only titles due by 2026-10-16 qualify. For a later one the date is cleared again and the
        // title is stored as if it were open.
        if (loss <= kToday) {
            // The kind alone does not mark a loss: receipts take Loss in their turn too, and
            // DATA_BAIXA_PERDA stays null for those titles.
            settlementKind = Loss;
        } else {
            loss = QDate();
        }
        break;
    case TitleScenario::PartialAbatement: {
        // At most 20 percent, which leaves room for the receipts. With a face of 1,000.00 the
        // extreme is 200.00 abated, 720.00 received and a further 20.00, 940.00 in all.
        const double abatement = round2(t.face * random_.cents(0.05, 0.2));
        instruction(t, PartialAbatement, between(t.issue, lastReceipt), abatement);
        // Set before the payments, so a receipt replaces it with its own kind and Deposit remains
        // only when nothing is paid.
        settlementKind = Deposit;
        if (random_.chance(0.5)) {
            pay(between(t.issue, lastReceipt),
                round2((t.face - abatement) * random_.cents(0.2, 0.9)));
        }
        if (id % 3 == 0) {
            // and a further receipt of a quarter of what is left: one title, several rows
            pay(lastReceipt, round2((t.face - abatement - received) * 0.25));
        }
        break;
    }
    case TitleScenario::WholeAbatement: {
        // Drawn even when no receipt follows, because the abatement is dated from this day on and
        // so never precedes the receipt it takes into account.
        const QDate first = between(t.issue, lastReceipt);
        if (random_.chance(0.5)) {
            pay(first, round2(t.face * random_.cents(0.1, 0.5)));
        }
        // The abatement covers exactly what is left: of 1,000.00 with 300.00 received, 700.00. Odd
        // titles use one whole kind and even titles the other.
        instruction(t, id % 2 ? WholeAbatement : WholeDeposit, between(first, lastReceipt),
                    round2(t.face - received));
        // Set after the payment, so unlike in a partial abatement it replaces the receipt's kind.
        settlementKind = Deposit;
        break;
    }
    case TitleScenario::CancelledAbatement: {
        const double abatement = round2(t.face * random_.cents(0.05, 0.3));
        const QDate given = between(t.issue, lastReceipt);
        instruction(t, PartialAbatement, given, abatement);
        // Carries the same amount as the abatement and is dated on or after it, so the two balance
        // and the full face value is open again.
        instruction(t, CancelAbatement, between(given, lastReceipt), abatement);
        settlementKind = Deposit;
        break;
    }
    // The row goes straight to the invoice receipts and not through receipt(), since kind and
    // table are fixed here and no fine, interest or discount applies. The turn of receipt kinds
    // does not advance.
    case TitleScenario::InvoiceCancelled:
        // the invoice is cancelled below; the title is settled by the cancellation
        inserts_->receipts[InvoiceReceipt]->add(
            {nextReceipt_++, t.id, between(t.issue, lastReceipt), qint64(Cancellation), t.face, 0.0,
             0.0, 0.0, 0.0, t.face});
        received = t.face;
        settlementKind = Cancellation;
        break;
    case TitleScenario::PaidHalfLate:
        // For a title not yet due the start is held to lastReceipt, which is then kToday, so the
        // receipt falls on that day and not in the future.
        pay(between(std::min(t.due, lastReceipt), lastReceipt), round2(t.face * 0.5));
        break;
    }
    // Comes after the switch because the scenario, which may have been changed, decides the
    // invoice's state: C for odd and R for even titles when cancelled, otherwise N. Each such
    // title has an invoice of its own, with the same client code, issue date and value.
    if (origin == 'F') {
        const qint64 invoice = nextInvoice_++;
        const bool cancelled = scenario == TitleScenario::InvoiceCancelled;
        inserts_->invoices->add({invoice, qint64(t.company), invoice, QStringLiteral("1"), t.issue,
                                 clientOfTitle, t.face,
                                 QString::fromLatin1(cancelled ? (id % 2 ? "C" : "R") : "N")});
        inserts_->invoiceTitles->add({t.id, invoice});
    }
    // The values in the braces are evaluated from left to right, so the draws inside them happen
    // in column order; reordering the columns changes the data. valueOrNull gets its second
    // argument already evaluated, so the bordereau is looked up under its own condition, as a
    // company's list might be empty.
    inserts_->titles->add(
        {t.id,
         QStringLiteral("%1/%2").arg(id).arg(random_.range(1, 3)),
         qint64(t.company),
         qint64(random_.chance(0.3) ? random_.range(1, kCompanies) : t.company),
         qint64(random_.range(1, 5)),
         clientOfTitle,
         valueOrNull(agent != 0, qint64(agent)),
         qint64(random_.range(1, 5)),
         qint64(std::array<int, 6>{1, 33, 104, 237, 341, 756}[random_.range(0, 5)]),
         valueOrNull(random_.chance(0.7), qint64(random_.range(1, 5) * 100)),
         qint64(t.index),
         QString(QChar::fromLatin1(origin)),
         t.issue,
         t.due,
         originalDue,
         t.face,
         valueOrNull(inBordereau,
                     inBordereau
                         ? companyBordereaux[random_.range(0, int(companyBordereaux.size()) - 1)]
                         : 0),
         valueOrNull(writeOff.isValid(), writeOff),
         valueOrNull(settlementKind != 0, qint64(settlementKind)),
         valueOrNull(loss.isValid(), loss),
         QString()});
}

void DemoGenerator::cheques() {
    // One cheque per ten titles, but at least six: 2,000 titles give 200 cheques.
    const qint64 count = std::max<qint64>(6, options_.titles / 10);
    const auto insert = sinks_.table(
        "QUIRA_FIN.CHEQUE_PRE",
        {"SEQUENCIAL_CHEQUE_PRE", "NUMERO_CHEQUE", "CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL",
         "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "CODIGO_BANCO",
         "CODIGO_INDICE", "DATA", "VENCIMENTO", "VENCIMENTO_ORIGINAL", "VALOR",
         "SEQUENCIAL_BORDERO_CHEQUE", "DATA_BAIXA", "DATA_BAIXA_PERDA"});
    const auto received =
        sinks_.table("QUIRA_FIN.RECEBIMENTO_CHEQUE_PRE",
                     {"SEQUENCIAL_RECEBIMENTO", "SEQUENCIAL_CHEQUE_PRE", "DATA", "VALOR"});
    for (qint64 id = 1; id <= count; ++id) {
        const Client& client = clients_[random_.range(0, int(clients_.size()) - 1)];
        const int company = random_.range(1, kCompanies);
        const QDate date = between(kFirstIssue, kToday);
        const QDate due = date.addDays(random_.range(15, 90));
        const double value = random_.cents(100, 15000);
        const double scenario = random_.unit();
        // The two ranges do not overlap, so a cheque is never both cleared and lost. One whose
        // date has not come by kToday stays open whatever was drawn, so fewer than 45 percent are
        // cleared.
        const bool cleared = scenario < 0.45 && due <= kToday;
        const bool lost = scenario >= 0.9 && due.addDays(30) <= kToday;
        const std::vector<qint64>& companyBordereaux = bordereauxByCompany_[company];
        const bool inBordereau = random_.chance(0.1);
        if (cleared) {
            // A cleared cheque has a single receipt, for its full value on its due date. It reuses
            // the cheque's number as its own key, so these keys have gaps.
            received->add({id, id, due, value});
        }
        // front() is evaluated for every cheque, in a bordereau or not, so the company's list must
        // not be empty; bordereaux() gives each company at least one. A lost cheque is dated 30
        // days after it was due, the same span that was checked against kToday.
        insert->add({id, qint64(100000 + id), qint64(company), qint64(company), qint64(6),
                     clientCode(client.code, id, true),
                     valueOrNull(client.agent != 0, qint64(client.agent)),
                     qint64(std::array<int, 6>{1, 33, 104, 237, 341, 756}[random_.range(0, 5)]),
                     qint64(chequeIndex(id)), date, due, due, value,
                     valueOrNull(inBordereau, companyBordereaux.front()), valueOrNull(cleared, due),
                     valueOrNull(lost, due.addDays(30))});
    }
    summary_.cheques = count;
}

} // namespace suitedb
