// The report's texts on a suite database holding named cases (CasosRelatorio.sql): for each
// case the rows and figures a finance user expects, checked on every text the case applies to.
#include "data/U_Funcoes_Library.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/report/DataSource.h"
#include "reports/receivables/queries/EValidacaoRelatorio.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "reports/receivables/queries/TextosRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "tests/support/TempDir.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>

namespace {

// The four detail texts and their summaries: region permission and cheque option.
enum class Forma { Todas, Restrito, Cheque, ChequeRestrito };
// Most cases loop over these four, so an expectation that differs between the texts has to be
// written as a condition on the form.
const Forma formas[] = {Forma::Todas, Forma::Restrito, Forma::Cheque, Forma::ChequeRestrito};

// Names the form in failure traces, since one test body runs for several forms. ChequeRestrito
// falls to the default.
const char* nomeForma(Forma forma) {
    switch (forma) {
    case Forma::Todas:
        return "Q_Relatorio";
    case Forma::Restrito:
        return "Q_RelatorioPermissao";
    case Forma::Cheque:
        return "Q_Titulo_Cheque";
    default:
        return "Q_Titulo_Cheque_Permissao";
    }
}

// One answer drives the connected user, the texts kept and the VisualizaRegioes filter. They have
// to agree, or a case would run one permission's text under another user.
bool todasRegioes(Forma forma) {
    return forma == Forma::Todas || forma == Forma::Cheque;
}

// Dates are plain day numbers, so the difference between two of them is a number of days.
double dia(int ano, int mes, int d) {
    return db::EncodeDate(ano, mes, d);
}

// One detail row, the columns the cases look at.
struct Linha {
    QString numero;
    qint64 id = 0;
    QString tipoDoc;
    QString tipo;
    // Face value, filled on the first row of a title and zero on its other rows, so that a sum
    // over rows counts it once.
    double valor = 0;
    double valorLiquido = 0;
    double valorLiquidado = 0;
    // The part of the settled value that the totals add. It differs from valorLiquidado on an open
    // row, whose received amount would otherwise be counted again beside the receipts.
    double liquidadoSomado = 0;
    double abatimento = 0;
    double aberto = 0;
    double pendente = 0;
    double codObjCusto = 0;
    QString descObjCusto;
    QString pObjetoCusto;
    // Position of the row within its title, counted from 1.
    int qtd = 0;
    int sit = 0;
    // Kept as variants because null has a meaning that zero would hide: a title not yet due has a
    // negative ATRASO and a null DIAS_ATRASO.
    db::Variant atraso;
    db::Variant diasAtraso;
    db::Variant tipoBaixa;
    int indice = 0;
};

// Fixture that runs the report on a private copy of the named cases. A test calls executa, which
// leaves the detail query open and its rows copied in linhas_. Tests then look at the copied rows
// with doTitulo and listado, or place the query with posiciona before opening something that
// depends on the current title.
class Casos : public testing::Test {
protected:
    // Each test gets its own folder and file, so the cases script is applied to a new database and
    // no test sees another's data.
    void SetUp() override {
        arquivo_ = dir_.file(QStringLiteral("casos.db"));
        testsupport::BaseSuite::CriaCasos(arquivo_);
    }

    // The filters of the cases: January 2026, base date 15/02/2026, both situations, due
    // date, grouped by client.
    static TFiltrosRelatorio filtros(Forma forma) {
        // The expected figures of the tests rest on these dates. A test changes single fields
        // through the adjustment given to executa; fields not set here keep their defaults.
        TFiltrosRelatorio f;
        f.DataInicial = dia(2026, 1, 1);
        f.DataFinal = dia(2026, 1, 31);
        f.DataBase = dia(2026, 2, 15);
        f.Situacao = 2;
        f.ChequePre = forma == Forma::Cheque || forma == Forma::ChequeRestrito;
        f.VisualizaRegioes = todasRegioes(forma);
        return f;
    }

    // Connects as the user of the form, prepares with the filters and opens the detail.
    void executa(Forma forma, const std::function<void(TFiltrosRelatorio&)>& ajuste = {}) {
        // The queries go before the session they run on, and the old session goes before the new
        // one is made. Otherwise two sessions would exist at once for the same named database
        // "Data_Base".
        consultas_.reset();
        base_.reset();
        base_ = std::make_unique<testsupport::BaseSuite>(
            arquivo_, todasRegioes(forma) ? QStringLiteral("DEMO") : QStringLiteral("REGIONAL"));
        consultas_ = std::make_unique<TConsultasRelatorio>();
        consultas_->GuardaTextos(todasRegioes(forma));
        TFiltrosRelatorio f = filtros(forma);
        // An empty function tests false, so a call without an adjustment runs the plain filters.
        if (ajuste) {
            ajuste(f);
        }
        // Preparar fixes the texts and parameters, so it comes before the opening. A validation
        // error leaves from here and linhas_ then still holds the rows of the previous run. An
        // empty report is no error: linhas_ is just empty.
        consultas_->Preparar(f);
        consultas_->AbrirRelatorio();
        linhas_ = leLinhas();
    }

    std::vector<Linha> leLinhas() {
        db::TQuery& q = consultas_->Q_Relatorio();
        std::vector<Linha> linhas;
        // The loop leaves the query at its end. Whatever reads the current row afterwards needs
        // posiciona first.
        for (q.First(); !q.Eof(); q.Next()) {
            Linha l;
            l.numero = q.FieldByName("NUMERO_TITULO").AsString();
            l.id = q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger();
            l.tipoDoc = q.FieldByName("TIPO_DOC").AsString();
            l.tipo = q.FieldByName("TIPO").AsString();
            l.valor = q.FieldByName("VALOR").AsFloat();
            l.valorLiquido = q.FieldByName("VALOR_LIQUIDO").AsFloat();
            l.valorLiquidado = q.FieldByName("VALOR_LIQUIDADO").AsFloat();
            l.liquidadoSomado = q.FieldByName("LIQUIDADO_SOMADO").AsFloat();
            l.abatimento = q.FieldByName("ABATIMENTO").AsFloat();
            l.aberto = q.FieldByName("VALOR_ABERTO").AsFloat();
            l.pendente = q.FieldByName("VALOR_PENDENTE").AsFloat();
            l.codObjCusto = q.FieldByName("COD_OBJ_CUSTO").AsFloat();
            l.descObjCusto = q.FieldByName("DESC_OBJ_CUSTO").AsString();
            l.pObjetoCusto = q.FieldByName("P_OBJETO_CUSTO").AsString();
            l.qtd = int(q.FieldByName("QTD_TITULO").AsInteger());
            l.sit = int(q.FieldByName("TIPO_SIT").AsInteger());
            // AsVariant keeps the null that AsFloat would not let the tests tell from a number.
            l.atraso = q.FieldByName("ATRASO").AsVariant();
            l.diasAtraso = q.FieldByName("DIAS_ATRASO").AsVariant();
            l.tipoBaixa = q.FieldByName("TIPO_BAIXA").AsVariant();
            l.indice = int(q.FieldByName("CODIGO_INDICE").AsInteger());
            linhas.push_back(l);
        }
        return linhas;
    }

    // Returns copies in the order of the report, so index 0 is the title's first row. A title that
    // is not listed gives an empty vector, which is why tests check the size before indexing.
    std::vector<Linha> doTitulo(const QString& numero) const {
        std::vector<Linha> r;
        for (const Linha& l : linhas_) {
            if (l.numero == numero) {
                r.push_back(l);
            }
        }
        return r;
    }

    bool listado(const QString& numero) const { return !doTitulo(numero).empty(); }

    // The open value at the base date of one title or cheque, asked of the suite for that
    // document alone: what a sum over the report must count once per document.
    static double abertoNaBase(const QString& tipoDoc, qint64 id) {
        // The package depends on the kind of document: "CHE" goes to the cheque package, the rest
        // to the title package. The base date is fixed here at the same 15/02/2026 as in filtros;
        // if one changes, the other must too.
        db::TQuery q(QStringLiteral("Data_Base"));
        q.SQL().SetText(
            QStringLiteral("SELECT QUIRA_FIN.%1.VALOR_ABERTO(:ID, :DATA_BASE) V FROM DUAL")
                .arg(tipoDoc == "CHE" ? "PKG_CHEQUE_PRE" : "PKG_TITULO_RECEBER"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("DATA_BASE")).SetAsDateTime(dia(2026, 2, 15));
        q.Open();
        return q.FieldByName(QStringLiteral("V")).AsFloat();
    }

    // Moves the detail query to the first row of the title.
    void posiciona(const QString& numero) {
        // The query stays on the row found. The group summary and the abatement list take their
        // group or title from that row, so this call comes before they are opened.
        db::TQuery& q = consultas_->Q_Relatorio();
        for (q.First(); !q.Eof(); q.Next()) {
            if (q.FieldByName("NUMERO_TITULO").AsString() == numero) {
                return;
            }
        }
        FAIL() << "title " << numero.toStdString() << " not listed";
    }

    // The rows of an open summary query as (column -> value) maps.
    static std::vector<std::map<QString, double>> leResumo(db::TQuery& q,
                                                           const QStringList& colunas) {
        // The caller opens the query first. Numbers are read as double whatever the column type,
        // which is enough for counts and codes as well as for amounts.
        std::vector<std::map<QString, double>> r;
        for (q.First(); !q.Eof(); q.Next()) {
            std::map<QString, double> linha;
            for (const QString& c : colunas) {
                linha[c] = q.FieldByName(c).AsFloat();
            }
            r.push_back(linha);
        }
        return r;
    }

    // The same from the per-group summary's source.
    static std::vector<std::map<QString, double>> leResumo(report::DataSource& fonte,
                                                           const QStringList& colunas) {
        std::vector<std::map<QString, double>> r;
        for (fonte.first(); !fonte.eof(); fonte.next()) {
            std::map<QString, double> linha;
            for (const QString& c : colunas) {
                const int campo = fonte.fieldIndex(c);
                EXPECT_GE(campo, 0) << c.toStdString();
                linha[c] = fonte.value(campo).toDouble();
            }
            r.push_back(linha);
        }
        return r;
    }

    // Members are destroyed in reverse order: the queries, then the session, then the folder with
    // the database file. Moving these lines changes that order and could remove the file while it
    // is still in use.
    testsupport::TempDir dir_;
    QString arquivo_;
    std::unique_ptr<testsupport::BaseSuite> base_;
    std::unique_ptr<TConsultasRelatorio> consultas_;
    std::vector<Linha> linhas_;
};

TEST_F(Casos, TituloAbertoComDoisRecebimentos) {
    for (Forma forma : formas) {
        SCOPED_TRACE(nomeForma(forma));
        executa(forma);
        const auto t = doTitulo("T14-TRES-LINHAS");
        ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(t[0].tipo, "A");
        EXPECT_EQ(t[1].tipo, "L");
        EXPECT_EQ(t[2].tipo, "L");
        // The rows are numbered 1, 2, 3 and the face value of 1000 stands on the first alone, so
        // the column adds up to 1000 and not 3000.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t[i].qtd, i + 1);
            EXPECT_DOUBLE_EQ(t[i].valor, i == 0 ? 1000 : 0);
        }
        // Both situations: the open row carries what was received up to the base date.
        EXPECT_DOUBLE_EQ(t[0].valorLiquidado, 200);
        // Two receipts of 100 gross, one with a surcharge of 5 (105) and one with a discount of 3
        // (97). The sum is compared, so the order of the two receipts does not matter.
        EXPECT_DOUBLE_EQ(t[1].valorLiquidado + t[2].valorLiquidado, 105 + 97);
        // 1000 less the 200 received gross and the partial abatement of 50. The surcharge and
        // discount do not change what remains open.
        EXPECT_DOUBLE_EQ(t[0].valorLiquido, 750);
        // What the totals add of the settled column counts each receipt once: the settlement
        // rows, not again the open row's received amount.
        EXPECT_DOUBLE_EQ(t[0].liquidadoSomado + t[1].liquidadoSomado + t[2].liquidadoSomado,
                         105 + 97);
        // The text for all regions without cheques takes the situation from the title's open
        // value on every row; the others from the open value kept on the title's first row.
        const std::vector<int> situacoes =
            forma == Forma::Todas ? std::vector<int>{1, 1, 1} : std::vector<int>{1, 2, 2};
        // Rows 2 and 3 are the receipts: situation 1 in the first text, 2 in the other three.
        EXPECT_EQ((std::vector<int>{t[0].sit, t[1].sit, t[2].sit}), situacoes);

        // Receipts inside the period: the restricted text without cheques lists the title by
        // its settlements only, the others add the open row.
        const auto t01 = doTitulo("T01-DOIS-REC");
        ASSERT_EQ(t01.size(), forma == Forma::Restrito ? 2u : 3u);
        EXPECT_EQ(t01.back().tipo, "L");
        // Whichever row comes first carries the face value, even when that row is a settlement
        // because the text lists no open row.
        EXPECT_DOUBLE_EQ(t01[0].valor, 1000);
    }
}

// The open value and the abatement belong to the title, not to its rows: whatever the text
// and the situation, one row of a title carries them, so the sums over the rows (the simple
// layouts' "SubTotal" and "Total Geral") count each title once.
TEST_F(Casos, ValorEmAbertoEAbatimentoUmaVezPorTitulo) {
    struct Titulo {
        const char* numero;
        double aberto;
        double abatimento;
    };
    // T01: 1000 less receipts of 200 and 300. T14: 1000 less two receipts of 100 and a partial
    // abatement of 50.
    const Titulo titulos[] = {{"T01-DOIS-REC", 500, 0}, {"T14-TRES-LINHAS", 750, 50}};
    // Situation 0 is left out because it lists open rows only, while this test needs titles spread
    // over several rows.
    for (Forma forma : formas) {
        for (int situacao : {1, 2}) {
            SCOPED_TRACE(std::string(nomeForma(forma)) + " situacao " + std::to_string(situacao));
            executa(forma, [situacao](TFiltrosRelatorio& f) { f.Situacao = situacao; });
            for (const Titulo& titulo : titulos) {
                const auto t = doTitulo(titulo.numero);
                ASSERT_GE(t.size(), 2u) << titulo.numero;
                double pendente = 0;
                double abatimento = 0;
                int comAberto = 0;
                // Amounts are added over all rows of the title, as a subtotal would. Were T14's
                // 750 repeated on each of its three rows, the sum would be 2250.
                for (const Linha& l : t) {
                    pendente += l.pendente;
                    abatimento += l.abatimento;
                    // The comparison adds 0 or 1, so this counts rows that carry an open value.
                    // The sum alone would not show an amount split over two rows.
                    comAberto += l.aberto != 0;
                    EXPECT_DOUBLE_EQ(l.pendente, l.aberto);
                }
                EXPECT_DOUBLE_EQ(pendente, titulo.aberto) << titulo.numero;
                EXPECT_DOUBLE_EQ(abatimento, titulo.abatimento) << titulo.numero;
                EXPECT_EQ(comAberto, 1) << titulo.numero;
            }
            // The whole report against the open value of each listed document, asked once.
            std::set<std::pair<QString, qint64>> documentos;
            double pendente = 0;
            for (const Linha& l : linhas_) {
                // The kind of document is part of the key, so a title and a cheque with the same
                // number remain two documents. The set drops the repeated rows of one title.
                documentos.insert({l.tipoDoc, l.id});
                pendente += l.pendente;
            }
            double esperado = 0;
            for (const auto& [tipoDoc, id] : documentos) {
                // Asked once per document and independent of the report's texts, so a mistake
                // shared by all four of them still shows.
                esperado += abertoNaBase(tipoDoc, id);
            }
            // Keeps the comparison from passing on a nearly empty report, where both sums would be
            // close to zero.
            EXPECT_GT(documentos.size(), 5u);
            // Half a cent of tolerance, because many doubles are added on each side in a different
            // order.
            EXPECT_NEAR(pendente, esperado, 0.005);
        }
    }
}

TEST_F(Casos, TituloSemObjetoDeCusto) {
    for (Forma forma : formas) {
        SCOPED_TRACE(nomeForma(forma));
        executa(forma);
        const auto t01 = doTitulo("T01-DOIS-REC");
        ASSERT_FALSE(t01.empty());
        // 0.1 is the code that stands for "no cost object". The same value works as a filter
        // below, so the column and the filter have to agree on it.
        EXPECT_DOUBLE_EQ(t01[0].codObjCusto, 0.1);
        EXPECT_EQ(t01[0].descObjCusto, "Sem Objeto de Custo");
        EXPECT_EQ(t01[0].pObjetoCusto, "< Todos >");
        const auto t04 = doTitulo("T04-OBJETO");
        ASSERT_EQ(t04.size(), 1u);
        EXPECT_EQ(t04[0].descObjCusto, "Obra Norte");

        // Filtering by 0.1 keeps the titles without a cost object and drops T04, which has one.
        executa(forma, [](TFiltrosRelatorio& f) { f.ObjetoCusto = 0.1; });
        EXPECT_TRUE(listado("T01-DOIS-REC"));
        EXPECT_FALSE(listado("T04-OBJETO"));

        executa(forma, [](TFiltrosRelatorio& f) { f.ObjetoCusto = 901; });
        // Cheques have no cost object and no cost-object condition.
        ASSERT_FALSE(linhas_.empty());
        // The cheque texts may still list cheques under a cost-object filter, so only the titles
        // are held to T04.
        for (const Linha& l : linhas_) {
            if (l.tipoDoc == "CHE") {
                EXPECT_EQ(l.pObjetoCusto, "< Todos >");
                continue;
            }
            EXPECT_EQ(l.numero, "T04-OBJETO");
            EXPECT_EQ(l.pObjetoCusto, "Obra Norte");
        }
    }
}

TEST_F(Casos, AtrasoNegativoSemDiasDeAtraso) {
    for (Forma forma : formas) {
        SCOPED_TRACE(nomeForma(forma));
        // T02 falls due on 01/03, outside the January due dates of the plain filters; with this
        // period option it is listed.
        executa(forma, [](TFiltrosRelatorio& f) { f.Periodo = 2; });
        const auto t02 = doTitulo("T02-VENCE-DEPOIS");
        ASSERT_EQ(t02.size(), 1u);
        // From 15/02 to 28/02 are 13 days and one more to 01/03, hence -14. The negative figure
        // stays in ATRASO, while DIAS_ATRASO is null and not zero.
        EXPECT_DOUBLE_EQ(t02[0].atraso.toDouble(), -14); // due 01/03, base 15/02
        EXPECT_TRUE(t02[0].diasAtraso.isNull());

        executa(forma);
        const auto t07 = doTitulo("T07-REC-APOS-BASE");
        ASSERT_EQ(t07.size(), 1u);
        // From 18/01 to 31/01 are 13 days and 15 more to 15/02, hence 28. Once the title is late
        // both columns hold the same number.
        EXPECT_DOUBLE_EQ(t07[0].atraso.toDouble(), 28); // due 18/01
        EXPECT_DOUBLE_EQ(t07[0].diasAtraso.toDouble(), 28);
    }
}

TEST_F(Casos, SoPendentesDescartaLinhasSemValor) {
    for (Forma forma : formas) {
        SCOPED_TRACE(nomeForma(forma));
        // With situation 0 no settlement row may appear, and titles with nothing left to receive
        // at the base date are dropped.
        executa(forma, [](TFiltrosRelatorio& f) { f.Situacao = 0; });
        ASSERT_FALSE(linhas_.empty());
        for (const Linha& l : linhas_) {
            EXPECT_EQ(l.tipo, "A") << l.numero.toStdString();
            EXPECT_GT(l.valorLiquido, 0) << l.numero.toStdString();
            // With open titles alone the open row shows no received amount. With both situations
            // the open row of T14 shows 200.
            EXPECT_DOUBLE_EQ(l.valorLiquidado, 0);
        }
        EXPECT_FALSE(listado("T05-PAGO-ANTES"));
        EXPECT_FALSE(listado("T09-BAIXA-INSTRUCAO"));
        // Partly received titles stay: T01 still has 500 of its 1000 open.
        EXPECT_TRUE(listado("T01-DOIS-REC"));
    }
}

TEST_F(Casos, PeriodoDeBaixaNaoLimitaOsAbertos) {
    for (Forma forma : formas) {
        SCOPED_TRACE(nomeForma(forma));
        // With this option the January dates limit the settlements and no longer the due dates.
        // T06, due before January, therefore appears as an open title.
        executa(forma, [](TFiltrosRelatorio& f) { f.Periodo = 1; });
        const auto t06 = doTitulo("T06-VENCEU-ANTES");
        ASSERT_EQ(t06.size(), 1u);
        EXPECT_EQ(t06[0].tipo, "A");
        EXPECT_FALSE(listado("T05-PAGO-ANTES")); // its receipt is in December
        int recebimentos = 0;
        // Only settlement rows are counted, so the check holds whether or not the text also lists
        // an open row for the title.
        for (const Linha& l : doTitulo("T01-DOIS-REC")) {
            recebimentos += l.tipo == "L";
        }
        EXPECT_EQ(recebimentos, 2);
        // The write-off by instruction of 25/01 is a settlement of the period.
        const auto t09 = doTitulo("T09-BAIXA-INSTRUCAO");
        ASSERT_EQ(t09.size(), 1u);
        EXPECT_EQ(t09[0].tipo, "L");
        EXPECT_DOUBLE_EQ(t09[0].valorLiquido, 100);
    }
}

TEST_F(Casos, MovimentosAposADataBase) {
    for (Forma forma : formas) {
        SCOPED_TRACE(nomeForma(forma));
        executa(forma);
        // At the base date of 15/02 neither movement has happened yet, so each title is still open
        // for its full 100 and has no settlement row.
        for (const char* numero : {"T07-REC-APOS-BASE", "T08-BAIXA-APOS-BASE"}) {
            const auto t = doTitulo(numero);
            ASSERT_EQ(t.size(), 1u) << numero;
            EXPECT_EQ(t[0].tipo, "A");
            EXPECT_DOUBLE_EQ(t[0].valorLiquido, 100);
        }
        // The period now runs to 28/02, past the base date. The base date still cuts off later
        // movements, so the two titles do not come in as settled, while the write-off of 25/01 in
        // T09 does.
        executa(forma, [](TFiltrosRelatorio& f) {
            f.Situacao = 1;
            f.Periodo = 1;
            f.DataFinal = dia(2026, 2, 28);
        });
        EXPECT_FALSE(listado("T07-REC-APOS-BASE"));
        EXPECT_FALSE(listado("T08-BAIXA-APOS-BASE"));
        EXPECT_TRUE(listado("T09-BAIXA-INSTRUCAO"));
    }
}

TEST_F(Casos, Bordero) {
    for (Forma forma : formas) {
        SCOPED_TRACE(nomeForma(forma));
        executa(forma);
        // Titles in a bordereau are left out unless TituloBordero asks for them. Asking adds them
        // to the others and does not replace the list.
        EXPECT_FALSE(listado("T10-BORDERO"));
        executa(forma, [](TFiltrosRelatorio& f) { f.TituloBordero = true; });
        EXPECT_TRUE(listado("T10-BORDERO"));
        EXPECT_TRUE(listado("T01-DOIS-REC"));
        executa(forma, [](TFiltrosRelatorio& f) {
            f.TituloBordero = true;
            // The number is given with blanks around it to check that they are ignored. A given
            // bordereau narrows the report to its titles, and the cheque texts list no cheque
            // either.
            f.Bordero = QStringLiteral(" 9001 ");
        });
        ASSERT_FALSE(linhas_.empty());
        for (const Linha& l : linhas_) {
            EXPECT_EQ(l.numero, "T10-BORDERO");
            EXPECT_EQ(l.tipoDoc, "TIT");
        }
    }
    // Without the bordereau filter the cheque texts list the cheque.
    executa(Forma::Cheque);
    EXPECT_TRUE(listado("555"));
}

TEST_F(Casos, PerdaEspeciesNotaCanceladaERegioes) {
    for (Forma forma : formas) {
        SCOPED_TRACE(nomeForma(forma));
        executa(forma);
        EXPECT_FALSE(listado("T18-PERDA"));
        EXPECT_FALSE(listado("T17-NOTA-CANCELADA"));
        // A title without a region is listed for users who see all regions and hidden from
        // restricted users, because no region permission can cover it.
        EXPECT_EQ(listado("T16-SEM-REGIAO"), todasRegioes(forma));
        EXPECT_TRUE(listado("T15-DOLAR"));

        // TituloBaixaPerda brings in the loss title T18, and EspeciesDesc names kinds to leave
        // out. A cancelled invoice stays out in both runs.
        executa(forma, [](TFiltrosRelatorio& f) {
            f.TituloBaixaPerda = true;
            f.EspeciesDesc = QStringLiteral("902");
        });
        EXPECT_TRUE(listado("T18-PERDA"));
        EXPECT_FALSE(listado("T17-NOTA-CANCELADA"));
        EXPECT_FALSE(listado("T15-DOLAR")); // kind 902 left out
        EXPECT_FALSE(listado("T14-TRES-LINHAS"));
        EXPECT_TRUE(listado("T01-DOIS-REC"));

        // The group summary follows the same blocks: client 9001 with the loss title.
        posiciona("T18-PERDA");
        // The summary is built for the group of the current detail row, here the client of T18.
        consultas_->AbrirResumoQuebra();
        double linhas = 0;
        for (const auto& l : leResumo(consultas_->FonteResumoQuebra(), {"linhas"})) {
            linhas += l.at("linhas");
        }
        // The same exclusion of kind 902 but without the loss titles, so the loss option is the
        // only difference between the two summaries.
        executa(forma, [](TFiltrosRelatorio& f) { f.EspeciesDesc = QStringLiteral("902"); });
        posiciona("T01-DOIS-REC");
        consultas_->AbrirResumoQuebra();
        double semPerda = 0;
        for (const auto& l : leResumo(consultas_->FonteResumoQuebra(), {"linhas"})) {
            semPerda += l.at("linhas");
        }
        // The difference has to be exactly one title, T18, because the summary counts titles and
        // not rows.
        EXPECT_EQ(linhas, semPerda + 1);
    }
}

TEST_F(Casos, RecebimentosPorFaturaPorTipoDeBaixa) {
    for (Forma forma : formas) {
        SCOPED_TRACE(nomeForma(forma));
        // The two values show that the option removes just the type "N" receipt and leaves the
        // others as they are.
        for (bool cancelamento : {true, false}) {
            executa(forma, [cancelamento](TFiltrosRelatorio& f) {
                f.Situacao = 1;
                f.Periodo = 1;
                f.ImprimirBaixaCancelamento = cancelamento;
            });
            std::vector<double> tipos;
            for (const Linha& l : doTitulo("T11-FATURA")) {
                tipos.push_back(l.tipoBaixa.toDouble());
            }
            // The expected list is built in report order, since the vectors are compared element
            // by element. With the option on, the first text gives {902} and the others {903,
            // 902}; with it off, {} and {903}.
            std::vector<double> esperado;
            if (forma != Forma::Todas) {
                esperado.push_back(903); // type "CD"
            }
            if (cancelamento) {
                esperado.push_back(902); // type "N"
            }
            EXPECT_EQ(tipos, esperado) << "cancelamento " << cancelamento;
        }
    }
}

TEST_F(Casos, Abatimentos) {
    for (Forma forma : formas) {
        SCOPED_TRACE(nomeForma(forma));
        executa(forma);
        // T12: the whole abatement of 100 equals the discounts of a receipt in the period and
        // is not counted; the partial one of 50 is. T13: a whole abatement of 70.
        for (const auto& [numero, esperado] :
             {std::pair{"T12-ABAT-DESC", 50.0}, std::pair{"T13-ABAT-INTEGRAL", 70.0}}) {
            const auto t = doTitulo(numero);
            ASSERT_FALSE(t.empty()) << numero;
            // Added over the rows, because the abatement stands on one row of the title and the
            // texts may put it on different ones.
            double soma = 0;
            for (const Linha& l : t) {
                soma += l.abatimento;
            }
            EXPECT_DOUBLE_EQ(soma, esperado) << numero;
        }
        // The abatement list of a title: one row per instruction that counts.
        posiciona("T12-ABAT-DESC");
        // The list is opened directly and takes its title from the current detail row, hence
        // posiciona before it. It has to be closed before it is opened for the next title.
        db::TQuery& abat = consultas_->Q_Abatimento();
        abat.Open();
        // T12 has two abatement instructions, but the whole one of 100 is already covered by
        // receipt discounts, so only the partial one of 50 is listed.
        ASSERT_EQ(abat.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(abat.FieldByName("ABATIMENTO").AsFloat(), 50);
        EXPECT_EQ(abat.FieldByName("OBSERVACAO").AsString(), "Parcial");
        EXPECT_EQ(abat.FieldByName("TIPO_LIQUIDACAO").AsString(), "INST");
        abat.Close();
        posiciona("T13-ABAT-INTEGRAL");
        abat.Open();
        ASSERT_EQ(abat.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(abat.FieldByName("ABATIMENTO").AsFloat(), 70);
        abat.Close();
    }
}

TEST_F(Casos, FiltroDeIndice) {
    for (Forma forma : formas) {
        SCOPED_TRACE(nomeForma(forma));
        executa(forma);
        EXPECT_TRUE(listado("T15-DOLAR"));
        EXPECT_TRUE(listado("T14-TRES-LINHAS"));
        // Cheques carry index 1. Filtering by index 2 below therefore removes them from the cheque
        // texts without a condition of its own.
        for (const Linha& l : linhas_) {
            if (l.tipoDoc == "CHE") {
                EXPECT_EQ(l.indice, 1);
            }
        }
        executa(forma, [](TFiltrosRelatorio& f) { f.Indice = 2; });
        ASSERT_FALSE(linhas_.empty());
        for (const Linha& l : linhas_) {
            EXPECT_EQ(l.numero, "T15-DOLAR");
            EXPECT_EQ(l.indice, 2);
        }
    }
}

// One line per index in a group's summary, each title counted once in it: its face value, its
// open value, its abatement and the gross values of its receipts added up, whatever the text and
// whether the run's grouped pass or the per-group statement answers.
TEST_F(Casos, ResumoDoGrupoPorIndice) {
    // These names are read both from the grouped pass and from the per-group statement, so both
    // sources must offer the same columns.
    const QStringList colunas = {"Codigo_Indice", "linhas",      "VALOR",     "VALOR_PENDENTE",
                                 "ABATIMENTO",    "VALOR_BRUTO", "ACRESCIMO", "DESCONTO",
                                 "TOTAL_LINHAS",  "qtd_indices"};
    for (Forma forma : formas) {
        // Both ways of computing the summary are held to the same figures, so a change in one must
        // be carried to the other.
        for (bool numaPassagem : {true, false}) {
            SCOPED_TRACE(std::string(nomeForma(forma)) +
                         (numaPassagem ? " grouped pass" : " per-group statement"));
            executa(forma);
            // Set after executa, which makes a new TConsultasRelatorio and would lose it, and
            // before the summary is opened.
            consultas_->DefineResumosNumaPassagem(numaPassagem);
            posiciona("T14-TRES-LINHAS"); // client 9002: T14 in index 1, T15 in index 2
            consultas_->AbrirResumoQuebra();
            auto r = leResumo(consultas_->FonteResumoQuebra(), colunas);
            ASSERT_EQ(r.size(), 2u);
            // T14: an open row and two receipts of 100 gross (surcharge 5, discount 3).
            EXPECT_EQ(r[0].at("Codigo_Indice"), 1);
            // T14 has three rows in the detail but counts as one title here. Joining the receipts
            // without grouping would triple the 1000 and the 750.
            EXPECT_EQ(r[0].at("linhas"), 1);
            EXPECT_DOUBLE_EQ(r[0].at("VALOR"), 1000);
            // 1000 less 200 of receipts and 50 of abatement, the same figure the detail carries on
            // the title's first row.
            EXPECT_DOUBLE_EQ(r[0].at("VALOR_PENDENTE"), 750);
            EXPECT_DOUBLE_EQ(r[0].at("ABATIMENTO"), 50);
            // The gross values, not the 105 and 97 actually received. Surcharge and discount have
            // their own columns, and 200 + 5 - 3 gives the 202 of the detail.
            EXPECT_DOUBLE_EQ(r[0].at("VALOR_BRUTO"), 100 + 100);
            EXPECT_DOUBLE_EQ(r[0].at("ACRESCIMO"), 5);
            EXPECT_DOUBLE_EQ(r[0].at("DESCONTO"), 3);
            const auto& dolar = r[1];
            EXPECT_EQ(dolar.at("Codigo_Indice"), 2);
            EXPECT_EQ(dolar.at("linhas"), 1);
            EXPECT_DOUBLE_EQ(dolar.at("VALOR"), 10);
            // Both counts describe the whole group and repeat on each of its lines: two indexes
            // and two titles, although each line has one title.
            for (const auto& l : r) {
                EXPECT_EQ(l.at("qtd_indices"), 2);
                EXPECT_EQ(l.at("TOTAL_LINHAS"), 2);
            }

            // Client 9001 without cost object, all in index 1: T01 (receipts of 200 and 300
            // gross), T05 (100), T07, T08, T11 (invoice receipts of 100 and 50 gross; the one
            // of type "B" is not a settlement of the summaries), T12 (300, abatement 50), T13
            // (abatement 70), and the cheque of 250 in the cheque texts.
            const bool cheque = forma == Forma::Cheque || forma == Forma::ChequeRestrito;
            // Moving to another client and opening again, in the same run, must give that group's
            // own figures and nothing left over from client 9002.
            posiciona("T01-DOIS-REC");
            consultas_->AbrirResumoQuebra();
            r = leResumo(consultas_->FonteResumoQuebra(), colunas);
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].at("Codigo_Indice"), 1);
            // Seven titles, and the cheque as the eighth document in the cheque texts.
            EXPECT_EQ(r[0].at("linhas"), cheque ? 8 : 7);
            EXPECT_EQ(r[0].at("TOTAL_LINHAS"), r[0].at("linhas"));
            // The face values add up to 3100, or 3350 with the cheque of 250.
            EXPECT_DOUBLE_EQ(r[0].at("VALOR"),
                             1000 + 100 + 100 + 100 + 300 + 1000 + 500 + (cheque ? 250 : 0));
            // 1050 in total. T11 adds only 100 + 50, because its third receipt is not a settlement
            // here.
            EXPECT_DOUBLE_EQ(r[0].at("VALOR_BRUTO"), 200 + 300 + 100 + 100 + 50 + 300);
            // T12 counts with 50 and not 150, since its whole abatement of 100 is already in the
            // discounts of a receipt.
            EXPECT_DOUBLE_EQ(r[0].at("ABATIMENTO"), 50 + 70);
        }
    }
}

// The summaries of the whole report add each title's abatement once: T12 50, T13 70, T14 50.
TEST_F(Casos, AbatimentoUmaVezNosResumosGerais) {
    for (Forma forma : formas) {
        SCOPED_TRACE(nomeForma(forma));
        executa(forma);
        // The general summary does not depend on the current row, so no posiciona is needed before
        // it.
        consultas_->Q_ResmGRel().Open();
        const auto porIndice = leResumo(consultas_->Q_ResmGRel(), {"Codigo_Indice", "ABATIMENTO"});
        ASSERT_EQ(porIndice.size(), 2u);
        EXPECT_EQ(porIndice[0].at("Codigo_Indice"), 1);
        // 170 over all clients of index 1. The line of index 2 must show zero and not repeat the
        // total.
        EXPECT_DOUBLE_EQ(porIndice[0].at("ABATIMENTO"), 50 + 70 + 50);
        EXPECT_DOUBLE_EQ(porIndice[1].at("ABATIMENTO"), 0);
        // The single-row texts: the group form keeps its group markers as comments here, so it
        // too covers the whole report.
        for (db::TQuery* q :
             {&consultas_->Q_ResmGRel_Simples(), &consultas_->Q_ResumoRel_Simples()}) {
            q->Open();
            const auto r = leResumo(*q, {"ABATIMENTO"});
            // These two texts do not split by index, so they give a single row that holds the full
            // 170.
            ASSERT_EQ(r.size(), 1u) << q->Name().toStdString();
            EXPECT_DOUBLE_EQ(r[0].at("ABATIMENTO"), 50 + 70 + 50) << q->Name().toStdString();
        }
    }
}

TEST_F(Casos, ResumoPorEspecieDeCobrancaComCheques) {
    // Open titles only, so T05, paid before the base date, is missing from the counts below.
    executa(Forma::Cheque, [](TFiltrosRelatorio& f) {
        f.Situacao = 0;
        f.Quebra = 3;
    });
    const QStringList colunas = {"linhas", "TOTAL_LINHAS", "VALOR"};
    // Collection kind 901 without cost object: T01, T07, T08, T11, T12, T13, T16 and the
    // cheque, which has no collection kind and enters every group.
    posiciona("T01-DOIS-REC");
    consultas_->AbrirResumoQuebra();
    auto r = leResumo(consultas_->FonteResumoQuebra(), colunas);
    ASSERT_EQ(r.size(), 1u);
    // Seven titles and the cheque make 8, and their face values add up to 3350.
    EXPECT_EQ(r[0].at("TOTAL_LINHAS"), 8);
    EXPECT_DOUBLE_EQ(r[0].at("VALOR"), 1000 + 100 + 100 + 300 + 1000 + 500 + 100 + 250);
    // The group of titles with a cost object gets no cheque.
    posiciona("T04-OBJETO");
    consultas_->AbrirResumoQuebra();
    r = leResumo(consultas_->FonteResumoQuebra(), colunas);
    ASSERT_EQ(r.size(), 1u);
    // T04 alone. Were the cheque let into each group without looking at the cost object, this
    // would be 2.
    EXPECT_EQ(r[0].at("TOTAL_LINHAS"), 1);
    // The general summary has every title of the report and the cheque.
    consultas_->Q_ResmGRel().Open();
    // The general summary has one line per index, so the lines are added to get all the documents
    // of the report.
    double linhas = 0;
    for (const auto& l : leResumo(consultas_->Q_ResmGRel(), {"linhas"})) {
        linhas += l.at("linhas");
    }
    EXPECT_EQ(linhas, 11);
}

TEST_F(Casos, SituacaoRemoveOsMembros) {
    // Comments inside the SQL mark the members of the union. Looking for them in the final text
    // tells which members were kept, so the marker texts in the SQL must stay as written here.
    const char* const abertos = "/* Titulos em aberto */";
    const char* const recebimentos = "/* Recebimentos de titulos */";
    for (Forma forma : {Forma::Todas, Forma::ChequeRestrito}) {
        for (int situacao : {0, 1, 2}) {
            SCOPED_TRACE(std::string(nomeForma(forma)) + " situacao " + std::to_string(situacao));
            executa(forma, [situacao](TFiltrosRelatorio& f) { f.Situacao = situacao; });
            // The detail and its four summaries must drop the same members, or the totals would
            // cover other titles than the rows above them.
            for (db::TQuery* q :
                 {&consultas_->Q_Relatorio(), &consultas_->Q_ResumoRel(), &consultas_->Q_ResmGRel(),
                  &consultas_->Q_ResumoRel_Simples(), &consultas_->Q_ResmGRel_Simples()}) {
                const QString texto = q->SQL().Text();
                EXPECT_EQ(texto.contains(abertos), situacao != 1) << q->Name().toStdString();
                EXPECT_EQ(texto.contains(recebimentos), situacao != 0) << q->Name().toStdString();
                // Cheques belong to the open side: they vanish when only settled titles are asked,
                // and appear only in a cheque text.
                EXPECT_EQ(texto.contains(QStringLiteral("Cheques pre-datados")),
                          situacao != 1 && forma == Forma::ChequeRestrito);
                // Opening shows that the text is still valid SQL once members are removed. Closing
                // the detail does no harm to the checks below, because linhas_ already holds its
                // rows.
                q->Open();
                q->Close();
            }
            ASSERT_FALSE(linhas_.empty());
            for (const Linha& l : linhas_) {
                // With both situations the rows are of either type, so there is nothing to check
                // for 2.
                if (situacao != 2) {
                    EXPECT_EQ(l.tipo, situacao == 0 ? "A" : "L");
                }
            }
        }
    }
}

TEST_F(Casos, FiltroDeClienteETipoDeBaixa) {
    // "0" means no client: it is sent as null and the report lists the others as usual, instead of
    // looking for a client numbered 0.
    executa(Forma::Todas, [](TFiltrosRelatorio& f) { f.Cliente = QStringLiteral("0"); });
    EXPECT_TRUE(listado("T14-TRES-LINHAS"));
    EXPECT_TRUE(consultas_->Q_Relatorio().ParamByName("CLIENTE").IsNull());
    EXPECT_TRUE(consultas_->Q_Relatorio().ParamByName("COD_TIPO_BAIXA").IsNull());
    // A null parameter still carries its type, so the statement is bound the same way with and
    // without a settlement type.
    EXPECT_EQ(consultas_->Q_Relatorio().ParamByName("COD_TIPO_BAIXA").DataType(),
              db::FieldType::Float);
    EXPECT_EQ(consultas_->Q_Relatorio().ParamByName("TIPO_BAIXA").AsFloat(), 0);

    // Client and settlement type work together: the rows left are the settlements of type 901 in
    // T14.
    executa(Forma::Todas, [](TFiltrosRelatorio& f) {
        f.Cliente = QStringLiteral("22222222000191");
        f.TipoBaixa = QStringLiteral("901");
        f.Situacao = 1;
    });
    ASSERT_FALSE(linhas_.empty());
    for (const Linha& l : linhas_) {
        EXPECT_EQ(l.numero, "T14-TRES-LINHAS");
        EXPECT_EQ(l.tipoBaixa.toDouble(), 901);
    }
    // The summaries receive the same values as the detail, the client in one text and the
    // settlement type in another.
    EXPECT_EQ(consultas_->Q_ResumoRel().ParamByName("CLIENTE").AsString(), "22222222000191");
    EXPECT_EQ(consultas_->Q_ResmGRel_Simples().ParamByName("COD_TIPO_BAIXA").AsFloat(), 901);

    // A client that matches nothing is sent unchanged: no row.
    executa(Forma::Todas, [](TFiltrosRelatorio& f) { f.Cliente = QStringLiteral("999"); });
    EXPECT_TRUE(linhas_.empty());
}

TEST_F(Casos, ParametrosComSeusTipos) {
    // One company per line. The blank first line and the final line break must not count as
    // entries, nor make the list look empty.
    executa(Forma::Todas, [](TFiltrosRelatorio& f) { f.Empresas = QStringLiteral(" \n9\n"); });
    db::TQuery& q = consultas_->Q_Relatorio();
    const std::pair<const char*, db::FieldType> tipos[] = {
        {"CLIENTE", db::FieldType::String},
        {"CLIENTE_MATRIZ", db::FieldType::String},
        {"CODIGO_CLIENTE", db::FieldType::Float},
        {"ESPECIE_COBRANCA", db::FieldType::Float},
        {"BANCO", db::FieldType::Float},
        {"DATA_BASE", db::FieldType::DateTime},
        {"DATA_INICIAL", db::FieldType::DateTime},
        {"DATA_FINAL", db::FieldType::DateTime},
        {"TodasEmpresas", db::FieldType::Integer},
        {"EMPRESA_LOCAL", db::FieldType::Float},
        {"CODIGO_OBJETO_CUSTO", db::FieldType::Float},
        {"PENDENTES", db::FieldType::String},
        {"LIQUIDADOS", db::FieldType::String},
        {"REGIAO", db::FieldType::Float},
        {"REPRESENTANTE", db::FieldType::Float},
        {"Indice", db::FieldType::Float},
        {"TIPO_CLIENTE", db::FieldType::Float},
        {"LISTAR_TITULOS_BORDERO", db::FieldType::Float},
        {"TIPO_BAIXA", db::FieldType::Float},
        {"COD_TIPO_BAIXA", db::FieldType::Float},
        {"SEQUENCIAL_BORDERO", db::FieldType::Float}};
    // The count has to match too, so a parameter added to the text fails here until it is listed
    // above with its type.
    EXPECT_EQ(q.ParamCount(), int(std::size(tipos)));
    for (const auto& [nome, tipo] : tipos) {
        EXPECT_EQ(q.ParamByName(nome).DataType(), tipo) << nome;
        // Each parameter must have been given a value or an explicit null; none may stay unset.
        EXPECT_TRUE(q.ParamByName(nome).Bound()) << nome;
    }
    // Zero because a company was named.
    EXPECT_EQ(q.ParamByName("TodasEmpresas").AsInteger(), 0);
    EXPECT_DOUBLE_EQ(q.ParamByName("DATA_BASE").AsDateTime(), dia(2026, 2, 15));
    EXPECT_TRUE(listado("T01-DOIS-REC"));
}

TEST_F(Casos, DataBaseEmBrancoUsaADataDoServidor) {
    // Two ways to have no base date: the field is enabled but empty, or it is disabled, in which
    // case the date still set in the filters is ignored.
    for (const bool habilitada : {true, false}) {
        executa(Forma::Todas, [habilitada](TFiltrosRelatorio& f) {
            f.DataBaseHabilitada = habilitada;
            if (habilitada) {
                f.DataBase.reset();
            }
        });
        // The server gives date and time, and floor drops the time. A base date with a time of day
        // would shift the comparisons by part of a day.
        const double hoje = std::floor(RetornaDataHoraServidor());
        EXPECT_DOUBLE_EQ(consultas_->DataBase(), hoje);
        for (db::TQuery* q : {&consultas_->Q_Relatorio(), &consultas_->Q_ResumoRel(),
                              &consultas_->Q_ResmGRel_Simples()}) {
            EXPECT_DOUBLE_EQ(q->ParamByName("DATA_BASE").AsDateTime(), hoje);
        }
    }
}

TEST_F(Casos, LayoutSimplesSoComUmIndiceUm) {
    executa(Forma::Todas);
    EXPECT_FALSE(consultas_->LayoutSimples()); // indexes 1 and 2
    executa(Forma::Todas, [](TFiltrosRelatorio& f) { f.Indice = 2; });
    EXPECT_FALSE(consultas_->LayoutSimples()); // one index, not index 1
    // Cheques are in index 1, so a cheque report limited to that index also qualifies.
    executa(Forma::Cheque, [](TFiltrosRelatorio& f) { f.Indice = 1; });
    EXPECT_TRUE(consultas_->LayoutSimples());
}

TEST_F(Casos, TipoDeClienteDesconhecidoParaComMensagemDoFiltro) {
    try {
        // The client type 77 is not registered, so the run must stop with an exception. Reaching
        // the next line means it went on, and that is reported as a failure.
        executa(Forma::Todas, [](TFiltrosRelatorio& f) { f.TipoCliente = 77; });
        ADD_FAILURE() << "the run went on";
    } catch (const EValidacaoRelatorio& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Tipo Cliente 77 não cadastrado!"));
        // The exception also names the screen field the message belongs to, so message and field
        // are checked together.
        EXPECT_EQ(e.Campo(), QStringLiteral("NumEdit8"));
    }
}

TEST_F(Casos, ValidacoesParamAntesDeAbrir) {
    // The session is made here and not by executa, because Preparar is expected to fail and the
    // test calls it itself. The local c is destroyed before base_, which it needs.
    base_ = std::make_unique<testsupport::BaseSuite>(arquivo_);
    TConsultasRelatorio c;
    c.GuardaTextos(true);
    // Returns a copy of the validation error, or nothing when the preparation passes, so that
    // several failures can be tried on one object. Other exceptions are not caught and fail the
    // test.
    const auto falha = [&c](const TFiltrosRelatorio& f) -> std::optional<EValidacaoRelatorio> {
        try {
            c.Preparar(f);
        } catch (const EValidacaoRelatorio& e) {
            return e;
        }
        return std::nullopt;
    };
    TFiltrosRelatorio f = filtros(Forma::Todas);
    f.DataInicial.reset();
    auto e = falha(f);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Mensagem(), "A data inicial e a final não pode estar em branco!");

    // The filters are rebuilt before each rule, so that only the fault under test is present.
    f = filtros(Forma::Todas);
    f.DataFinal = dia(2025, 12, 31);
    e = falha(f);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Mensagem(), "A data inici al não pode ser maior que a final!");
    // Only a start after the end is refused. A period of a single day is valid.
    f.DataFinal = f.DataInicial; // equal dates pass
    EXPECT_FALSE(falha(f));

    f = filtros(Forma::Todas);
    f.OrigemAdiantamento = f.OrigemConversao = f.OrigemDiversos = f.OrigemFaturamento = false;
    e = falha(f);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Campo(), "chkOrigemAdiantamento");
    EXPECT_EQ(e->Mensagem(), "É necessário informar ao menos uma Origem de título, por vafor "
                             "verifique.");

    f = filtros(Forma::Todas);
    // One kind per line. Kind 902 is both wanted and left out, and it is found although the second
    // list has blanks and empty lines around it.
    f.Especies = QStringLiteral("901\n902");
    f.EspeciesDesc = QStringLiteral("\n 902 \n");
    e = falha(f);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Campo(), "mmEspecies");
    EXPECT_TRUE(e->Mensagem().startsWith("Existem espécies de título iguais"));
    // None of the preparations so far may have opened the detail.
    EXPECT_FALSE(c.Q_Relatorio().Active());

    // With 902 gone from the wanted kinds the lists no longer overlap. The same object then runs
    // normally after several failures.
    f.Especies = QStringLiteral("901");
    EXPECT_FALSE(falha(f));
    ASSERT_TRUE(c.AbrirRelatorio());
    for (c.Q_Relatorio().First(); !c.Q_Relatorio().Eof(); c.Q_Relatorio().Next()) {
        // Kind 901 appears in the detail under its short name, so no other name may be listed.
        EXPECT_EQ(c.Q_Relatorio().FieldByName("ESPECIE").AsString(), "DM");
    }
}

TEST_F(Casos, ResumoDoGrupoReabertoSoTrocaOValor) {
    executa(Forma::Cheque, [](TFiltrosRelatorio& f) { f.Quebra = 1; });
    // The grouped pass would answer without this statement, and the text and parameter checked
    // below belong to it.
    consultas_->DefineResumosNumaPassagem(false); // the per-group statement itself
    posiciona("T14-TRES-LINHAS");
    consultas_->AbrirResumoQuebra();
    const QString texto = consultas_->Q_ResumoRel().SQL().Text();
    // On the first opening the marker for the group condition is replaced by the condition itself,
    // here a range on the due date.
    EXPECT_FALSE(texto.contains("/*QUEBRA_RESUMO"));
    EXPECT_TRUE(texto.contains("AND C.VENCIMENTO BETWEEN TRUNC(:PARAMETRO_QUEBRA)"));
    // The flag records that the text is complete, so that later openings can skip the replacement.
    EXPECT_TRUE(consultas_->Prontos().Q_ResumoRel);
    double linhas = 0;
    for (const auto& l : leResumo(consultas_->Q_ResumoRel(), {"linhas"})) {
        linhas += l.at("linhas");
    }
    EXPECT_EQ(linhas, 1); // due 20/01: T14 alone

    posiciona("T01-DOIS-REC");
    consultas_->AbrirResumoQuebra();
    // The second group keeps the text unchanged and differs only in its parameter, the due date of
    // T01.
    EXPECT_EQ(consultas_->Q_ResumoRel().SQL().Text(), texto);
    EXPECT_DOUBLE_EQ(consultas_->Q_ResumoRel().ParamByName("PARAMETRO_QUEBRA").AsDateTime(),
                     dia(2026, 1, 10));
}

TEST_F(Casos, SegundaPreparacaoNaoHerdaAPrimeira) {
    // The first run uses another grouping, situation and period, and opens summaries, so that it
    // leaves as many changes as possible in the texts.
    executa(Forma::Cheque, [](TFiltrosRelatorio& f) {
        f.Quebra = 2;
        f.Situacao = 0;
        f.Periodo = 1;
    });
    posiciona("T01-DOIS-REC");
    consultas_->AbrirResumoQuebra();
    consultas_->Q_ResmGRel().Open();

    const auto segunda = [](TFiltrosRelatorio& f) { f.Situacao = 2; };
    TFiltrosRelatorio f = filtros(Forma::Cheque);
    segunda(f);
    consultas_->Preparar(f);
    // An object that has never run anything, prepared with the same filters, shows what the texts
    // should be.
    TConsultasRelatorio nova;
    nova.GuardaTextos(true);
    nova.Preparar(f);
    // Editing the texts in place must start again from the originals. A condition or member left
    // from the first run would show as a difference from the new object.
    for (auto [a, b] : {std::pair{&consultas_->Q_Relatorio(), &nova.Q_Relatorio()},
                        std::pair{&consultas_->Q_ResumoRel(), &nova.Q_ResumoRel()},
                        std::pair{&consultas_->Q_ResmGRel(), &nova.Q_ResmGRel()},
                        std::pair{&consultas_->Q_ResumoRel_Simples(), &nova.Q_ResumoRel_Simples()},
                        std::pair{&consultas_->Q_ResmGRel_Simples(), &nova.Q_ResmGRel_Simples()},
                        std::pair{&consultas_->ResumosPorQuebra().Q_ResumoQuebras,
                                  &nova.ResumosPorQuebra().Q_ResumoQuebras}}) {
        EXPECT_EQ(a->SQL().Text(), b->SQL().Text()) << a->Name().toStdString();
    }
    // The group summary must be marked as not ready and have its marker back. Otherwise the next
    // opening would keep the group condition of the first run.
    EXPECT_FALSE(consultas_->Prontos().Q_ResumoRel);
    EXPECT_TRUE(consultas_->Q_ResumoRel().SQL().Text().contains("/*QUEBRA_RESUMO*/"));
    EXPECT_TRUE(consultas_->Q_Relatorio().SQL().Text().contains("SACADO"));
    // The grouping by client must not keep the representative that stood before it in the order.
    EXPECT_FALSE(consultas_->Q_Relatorio().SQL().Text().contains("REPRESENTANTE,SACADO"));
    ASSERT_TRUE(consultas_->AbrirRelatorio());
    linhas_ = leLinhas();
    // The report must also run again on the reused object, with the three rows of T14 that both
    // situations give.
    EXPECT_EQ(doTitulo("T14-TRES-LINHAS").size(), 3u);
}

} // namespace

namespace {

// Fixture for the smaller lists. It makes the cases file but opens no session, because each test
// connects as the user it needs.
class Listas : public testing::Test {
protected:
    void SetUp() override {
        arquivo_ = dir_.file(QStringLiteral("casos.db"));
        testsupport::BaseSuite::CriaCasos(arquivo_);
    }
    // Only puts the named text into the query and hands it back. The caller opens it, and can set
    // parameters before that.
    static db::TQuery& abre(db::TQuery& q, const char* nome) {
        q.SQL().SetText(TextoRelatorio(QString::fromLatin1(nome)));
        return q;
    }
    testsupport::TempDir dir_;
    QString arquivo_;
};

TEST_F(Listas, EmpresasDoUsuarioComTodas) {
    for (const auto& [usuario, empresas] : {std::pair{"DEMO", 5}, std::pair{"REGIONAL", 3}}) {
        // Made inside the loop, so the session of one user ends before the next user connects. The
        // queries below are declared after it and are gone first.
        testsupport::BaseSuite base(arquivo_, QString::fromLatin1(usuario));
        for (const char* nome : {"Q_Empresa", "Q_EmpresaLocal"}) {
            db::TQuery q(QStringLiteral("Data_Base"));
            abre(q, nome).Open();
            // One row more than the user's companies, for the entry that stands for all of them.
            ASSERT_EQ(q.RecordCount(), empresas + 1) << usuario;
            bool todas = false;
            for (q.First(); !q.Eof(); q.Next()) {
                const QString texto = q.FieldByName("razao_social").AsString();
                // Code 0 is that entry and must have the text "< Todas >". The others start with a
                // bracket, which tells a real company from it.
                if (q.FieldByName("codigo_empresa").AsInteger() == 0) {
                    todas = texto == "< Todas >";
                } else {
                    EXPECT_TRUE(texto.startsWith('(')) << texto.toStdString();
                }
            }
            EXPECT_TRUE(todas);
        }
    }
}

TEST_F(Listas, PermissaoDeRegioes) {
    for (const auto& [usuario, todas] : {std::pair{"DEMO", true}, std::pair{"REGIONAL", false}}) {
        testsupport::BaseSuite base(arquivo_, QString::fromLatin1(usuario));
        db::TQuery q(QStringLiteral("Data_Base"));
        abre(q, "Q_PermissaoUsuario").Open();
        // No row at all counts as no permission, the same as a zero in the column.
        const bool visualiza = !q.IsEmpty() && q.FieldByName("VISUALIZAR_REGIOES").AsInteger() != 0;
        EXPECT_EQ(visualiza, todas) << usuario;
    }
}

TEST_F(Listas, CotacoesDosIndicesImpressos) {
    testsupport::BaseSuite base(arquivo_);
    // The list numbered 1 is filled before the query is opened. It is cleared first, so that
    // entries already in it cannot add rows.
    LimpaClausulaIn(1);
    for (int indice : {1, 2, 2, 3}) {
        // Index 2 goes in twice but must come out once. With index 1 left out, {1, 2, 2, 3} gives
        // two rows.
        InsereClausulaIn(1, db::Variant::integer(indice));
    }
    TConsultasRelatorio c;
    db::TQuery& q = c.Q_SubRelatorio();
    q.ParamByName("Data").SetAsDateTime(dia(2026, 1, 5)); // a Monday: every index is quoted
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2); // index 1 is never listed
    EXPECT_TRUE(q.FieldByName("Indice").AsString().startsWith("2 - "));
    EXPECT_GT(q.FieldByName("Valor").AsFloat(), 0);
    // The rows come in index order, so the second one is index 3.
    q.Next();
    EXPECT_TRUE(q.FieldByName("Indice").AsString().startsWith("3 - "));
}

} // namespace
