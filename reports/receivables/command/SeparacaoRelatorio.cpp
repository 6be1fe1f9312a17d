/*
 * Splits one opened detail query into a PDF per client or agent. Separa drives the work: leDetalhe
 * groups the row numbers by code, the groups that can be split become items, and each item's rows
 * are turned into pages that a queue draws while the next item is produced. The row numbers are
 * the thread through it all, so the detail has to stay open and unchanged until the last item is
 * produced. Open amounts are gathered per index on three sides (report, files, left-out titles),
 * and confereTotais compares them at the end.
 */
#include "reports/receivables/command/SeparacaoRelatorio.h"

#include "data/NomeBanco.h"
#include "platform/db/Formatting.h"
#include "platform/db/TQuery.h"
#include "platform/files/CsvText.h"
#include "platform/files/ReplacementBatch.h"
#include "platform/files/ReplacementFile.h"
#include "platform/report/PageList.h"
#include "platform/report/Report.h"
#include "reports/receivables/PesquisasFiltro.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <iterator>
#include <set>
#include <stdexcept>

namespace separacaoRelatorio {

namespace {

// How many left-out titles a message names; the count is always whole.
constexpr int kTitulosNomeados = 20;

// A client or agent as found in the detail. `linhas` holds row positions in ascending order, good
// only for the query they were read from.
struct Entidade {
    double codigo;
    QString nome;
    std::vector<int> linhas; // its rows of the detail
};

// One pass over the opened detail: the clients or agents in the report's order with their rows,
// the whole report's open amounts, and the rows without a client or agent.
struct Detalhe {
    // In order of first appearance. Separa keeps pointers to these elements, so the vector must
    // not grow or be reordered once leDetalhe has returned it.
    std::vector<Entidade> entidades;
    // Summed over every row, those without a code included, so it can serve as the reference in
    // confereTotais.
    std::map<qint64, double> abertoPorIndice;
};

// A title left out of the split, kept by its key so that its settlement rows count it once.
struct Fora {
    // Document type and key joined by "/"; `nomes` gets one entry for each key added here, so both
    // have the same size.
    QSet<QString> chaves;
    QStringList nomes;
    std::map<qint64, double> abertoPorIndice;
};

// The detail's fields the split reads, by position.
struct Campos {
    // Looked up once per split, so the row loops read by position and not by name. The positions
    // belong to the query as it is open now.
    int tipoDoc, chave, indice, pendente, numero, codigo, nome;
    Campos(db::TQuery& q, TPor por)
        : tipoDoc(q.FieldByName(QStringLiteral("TIPO_DOC")).Index()),
          chave(q.FieldByName(QStringLiteral("CHAVE")).Index()),
          indice(q.FieldByName(QStringLiteral("CODIGO_INDICE")).Index()),
          pendente(q.FieldByName(QStringLiteral("VALOR_PENDENTE")).Index()),
          numero(q.FieldByName(QStringLiteral("NUMERO_TITULO")).Index()),
          codigo(q.FieldByName(por == TPor::Cliente ? QStringLiteral("CODIGO_CLIENTE")
                                                    : QStringLiteral("CODIGO_REPRESENTANTE"))
                     .Index()),
          nome(q.FieldByName(por == TPor::Cliente ? QStringLiteral("CLIENTE")
                                                  : QStringLiteral("REPRESENTANTE"))
                   .Index()) {}
};

// The amount is added for every row, before the key is tested, while the title is counted and
// named at its first row only. A title with rows of 100 and 0 adds 100 and counts as one.
void deixaFora(db::TQuery& q, const Campos& c, int r, Fora& fora) {
    fora.abertoPorIndice[q.Value(r, c.indice).toInteger()] += q.Value(r, c.pendente).toDouble();
    // The type is part of the key so that equal numbers of two document types stay two titles.
    const QString chave =
        q.Value(r, c.tipoDoc).toString() + QLatin1Char('/') + q.Value(r, c.chave).toString();
    if (!fora.chaves.contains(chave)) {
        fora.chaves.insert(chave);
        fora.nomes << q.Value(r, c.numero).toString();
    }
}

// Rows of one code need not be adjacent: `posicao` leads from the code back to its entry. Codes 7,
// 3, 7 in rows 0 to 2 give entry 7 with rows 0 and 2, then entry 3 with row 1.
Detalhe leDetalhe(db::TQuery& q, const Campos& c, Fora& semCodigo) {
    Detalhe d;
    std::map<double, std::size_t> posicao;
    const int linhas = q.RecordCount();
    for (int r = 0; r < linhas; ++r) {
        // Added before the test for a missing code; after it, the left-out rows would be absent
        // from the report's total and confereTotais would see a difference.
        d.abertoPorIndice[q.Value(r, c.indice).toInteger()] += q.Value(r, c.pendente).toDouble();
        const db::Variant& codigo = q.Value(r, c.codigo);
        if (codigo.isNull() || codigo.toDouble() == 0) {
            deixaFora(q, c, r, semCodigo);
            continue;
        }
        // A new code gets the current size, which is the position push_back fills just below. For
        // a known code emplace changes nothing and `it` gives the earlier position.
        const auto [it, nova] = posicao.emplace(codigo.toDouble(), d.entidades.size());
        if (nova) {
            d.entidades.push_back({codigo.toDouble(), q.Value(r, c.nome).toString(), {}});
        }
        d.entidades[it->second].linhas.push_back(r);
    }
    return d;
}

// Tax number and name of every client, read once.
struct Cadastro {
    QString cnpj;
    QString nome;
};

// One query for the whole register, keyed by the code in the same type as Entidade::codigo, so
// Separa looks each client up in memory.
std::map<double, Cadastro> cadastroClientes() {
    db::TQuery q(NomeBanco());
    q.SQL().SetText(
        QStringLiteral("SELECT CODIGO_CLIENTE, CGC, RAZAO_SOCIAL FROM QUIRA_FIN.CLIENTE"));
    q.Open();
    std::map<double, Cadastro> clientes;
    const int linhas = q.RecordCount();
    for (int r = 0; r < linhas; ++r) {
        clientes[q.Value(r, 0).toDouble()] = {db::VarToStr(q.Value(r, 1)),
                                              db::VarToStr(q.Value(r, 2))};
    }
    return clientes;
}

// The rows of the clients left out as a whole, in the report's order.
void deixaForaClientes(db::TQuery& q, const Campos& c, const std::set<double>& clientes,
                       Fora& fora) {
    // Goes over the detail again instead of each client's `linhas`, which would list the titles
    // client by client. leDetalhe makes no entry for code 0, so `clientes` cannot match the rows
    // already left out for lacking a code.
    const int linhas = q.RecordCount();
    for (int r = 0; r < linhas; ++r) {
        if (clientes.count(q.Value(r, c.codigo).toDouble()) != 0) {
            deixaFora(q, c, r, fora);
        }
    }
}

QString nomesDe(const Fora& fora) {
    // With 23 titles the text has the first 20 names and then " e mais 3".
    QStringList nomes = fora.nomes.mid(0, kTitulosNomeados);
    QString texto = nomes.join(QStringLiteral(", "));
    if (fora.nomes.size() > kTitulosNomeados) {
        texto += QStringLiteral(" e mais %1").arg(fora.nomes.size() - kTitulosNomeados);
    }
    return texto;
}

// Open amounts per index for a message to the user: written as the report prints amounts.
QString abertoDe(const std::map<qint64, double>& porIndice) {
    QStringList partes;
    for (const auto& [indice, aberto] : porIndice) {
        partes << QStringLiteral("índice %1: %2")
                      .arg(indice)
                      .arg(db::FormatFloat(QStringLiteral(",0.00"), aberto));
    }
    return partes.join(QStringLiteral("; "));
}

void avisaFora(const Fora& fora, const QString& motivo,
               const std::function<void(const QString&)>& aviso) {
    if (fora.chaves.isEmpty()) {
        return;
    }
    // The three texts go into a single arg call, which replaces them in one pass; in chained calls
    // a "%4" inside a title's number would be taken for a placeholder.
    aviso(QStringLiteral("%1 título(s) %2 ficaram fora da separação (em aberto: %3): %4")
              .arg(fora.chaves.size())
              .arg(motivo, abertoDe(fora.abertoPorIndice), nomesDe(fora)));
}

// An index that `total` lacks starts from 0, so the two maps need not have the same indexes.
void soma(std::map<qint64, double>& total, const std::map<qint64, double>& parte) {
    for (const auto& [indice, valor] : parte) {
        total[indice] += valor;
    }
}

// The files' open totals plus the titles left out are the report's: a difference means titles
// the split lost without naming them.
void confereTotais(const TResultado& r, const std::function<void(const QString&)>& aviso) {
    // Example for one index: report 300.00, files 200.00, left out 99.50 leaves 0.50, which is
    // reported. The result is a notice only; the files and the index stay as written.
    std::map<qint64, double> separado = r.abertoForaPorIndice;
    for (const TExtrato& e : r.extratos) {
        soma(separado, e.abertoPorIndice);
    }
    std::map<qint64, double> diferenca = r.abertoRelatorioPorIndice;
    for (const auto& [indice, valor] : separado) {
        // An index found in the files but not in the report starts from 0 here and so shows up as
        // a negative difference.
        diferenca[indice] -= valor;
    }
    // Sums of doubles taken in another order can differ in their last digits, so less than half a
    // cent counts as equal. erase already returns the next entry, hence the step forward only for
    // entries that are kept.
    for (auto it = diferenca.begin(); it != diferenca.end();) {
        it = std::abs(it->second) < 0.005 ? diferenca.erase(it) : std::next(it);
    }
    if (!diferenca.empty()) {
        aviso(QStringLiteral("os arquivos e os títulos fora da separação não somam o total em "
                             "aberto do relatório (diferença: %1)")
                  .arg(abertoDe(diferenca)));
    }
}

// The formula guard comes first, on the bare text, and the quotes are doubled before the outer
// pair is added; otherwise the outer pair would be doubled too. A"B becomes "A""B".
QString csv(const QString& texto) {
    QString t = files::SafeCsvText(texto);
    return QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

void GravaIndice(const QString& arquivo, TPor por, const std::vector<TExtrato>& extratos) {
    QByteArray texto = por == TPor::Cliente ? "arquivo,cnpj,cliente,indice,total_aberto\n"
                                            : "arquivo,codigo,agente,indice,total_aberto\n";
    for (const TExtrato& e : extratos) {
        for (const auto& [indice, aberto] : e.abertoPorIndice) {
            // Without an L in the placeholder, arg writes numbers in the C locale: 1234.5 gives
            // 1234.50 on any system, so no decimal comma can split the column.
            texto += QStringLiteral("%1,%2,%3,%4,%5\n")
                         .arg(csv(e.arquivo), csv(e.documento), csv(e.nome))
                         .arg(indice)
                         .arg(aberto, 0, 'f', 2)
                         .toUtf8();
        }
    }
    files::ReplacementFile f(arquivo);
    f.Write(texto);
    f.Commit();
}

// The KD form splits an accented letter into its base letter and a mark, and the mark is then
// dropped: "São João & Cia." gives "Sao_Joao_Cia".
QString NomeSeguro(const QString& texto, int limite) {
    const QString decomposto = texto.normalized(QString::NormalizationForm_KD);
    QString nome;
    for (const QChar c : decomposto) {
        // Skipped before the replacement below; as a character outside ASCII the mark would
        // otherwise put a "_" after its letter.
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        // isLetterOrNumber alone also accepts letters of other alphabets, so the range is tested
        // too.
        const bool ascii = c.unicode() < 128 && c.isLetterOrNumber();
        if (ascii) {
            nome += c;
        } else if (!nome.endsWith(QLatin1Char('_'))) {
            nome += QLatin1Char('_');
        }
    }
    // Removed before the cut, so that a leading "_" does not use up part of `limite`.
    while (nome.startsWith(QLatin1Char('_'))) {
        nome.remove(0, 1);
    }
    nome.truncate(limite);
    // Trimmed after the cut, which can itself end on a "_": "ab_cd" cut to 3 is "ab_", then "ab".
    while (nome.endsWith(QLatin1Char('_'))) {
        nome.chop(1);
    }
    return nome.isEmpty() ? QStringLiteral("sem_nome") : nome;
}

TFiltrosRelatorio FiltrosDaParte(const TFiltrosRelatorio& filtros, TPor por, double codigo,
                                 const QString& documento, const QString& nome) {
    // The report's own client or agent: added without the typed code's checks, which would
    // refuse a restricted user's titles whose agent belongs to another region.
    TFiltrosRelatorio f = filtros;
    // The client needs tax number, code and description set together; for an agent the code is the
    // filter and `documento` is not used.
    if (por == TPor::Cliente) {
        f.Cliente = documento;
        f.CodigoCliente = codigo;
        f.Descricoes.Cliente = nome;
    } else {
        f.Representante = codigo;
        f.Descricoes.Agente = nome;
    }
    return f;
}

TResultado Separa(TExecucaoRelatorio& execucao, const TFiltrosRelatorio& filtros, TPor por,
                  const QString& pasta, const TProducao& produz,
                  const std::function<void(const QString&)>& aviso,
                  const report::PdfQueue::Draw& desenha) {
    if (!QDir().mkpath(pasta)) {
        throw std::runtime_error(
            QStringLiteral("%1: não foi possível criar a pasta").arg(pasta).toStdString());
    }
    // The folder and the index target are dealt with before the detail is queried, so a folder
    // that cannot be written fails early.
    const QString indice = QDir(pasta).filePath(QStringLiteral("indice.csv"));
    files::ReplacementFile::CheckWritable(indice);
    // One detail for every client or agent; each file is produced from its rows.
    execucao.PreparaSeparacao(filtros,
                              por == TPor::Cliente ? TSeparacao::Cliente : TSeparacao::Agente);
    // Declared after PreparaSeparacao has returned, so a throw inside that call does not reach
    // TerminaSeparacao. The queue and the batch are declared later and therefore destroyed before
    // this runs.
    struct Termina { // the layouts get their whole-report sources back, also on failure
        TExecucaoRelatorio& execucao;
        ~Termina() { execucao.TerminaSeparacao(); }
    } termina{execucao};
    db::TQuery& detalhe = execucao.Consultas().Q_Relatorio();
    const Campos campos(detalhe, por);
    Fora semCodigo;
    Fora semCnpj;
    const Detalhe d = leDetalhe(detalhe, campos, semCodigo);

    TResultado resultado;
    resultado.abertoRelatorioPorIndice = d.abertoPorIndice;
    // One file to produce. `entidade` points into `d`, which is const and outlives the items.
    struct Item {
        const Entidade* entidade;
        QString documento;
        QString nome;
    };
    std::vector<Item> itens;
    if (por == TPor::Cliente) {
        const std::map<double, Cadastro> cadastro = cadastroClientes();
        std::set<double> clientesSemCnpj;
        for (const Entidade& e : d.entidades) {
            // A client missing from the register is treated like one with a blank tax number.
            const auto c = cadastro.find(e.codigo);
            if (c == cadastro.end() || c->second.cnpj.trimmed().isEmpty()) {
                clientesSemCnpj.insert(e.codigo);
                aviso(QStringLiteral("o cliente %1 (%2) não tem CNPJ e ficou fora da separação")
                          .arg(e.nome)
                          .arg(qint64(e.codigo)));
                continue;
            }
            itens.push_back(
                {&e, c->second.cnpj, c->second.nome.isEmpty() ? e.nome : c->second.nome});
        }
        if (!clientesSemCnpj.empty()) {
            deixaForaClientes(detalhe, campos, clientesSemCnpj, semCnpj);
        }
    } else {
        for (const Entidade& e : d.entidades) {
            itens.push_back({&e, QString::number(qint64(e.codigo)),
                             pesquisasFiltro::Agente(e.codigo).value_or(e.nome)});
        }
    }
    avisaFora(semCodigo,
              por == TPor::Cliente ? QStringLiteral("sem cadastro de cliente")
                                   : QStringLiteral("sem agente"),
              aviso);
    avisaFora(semCnpj, QStringLiteral("de clientes sem CNPJ"), aviso);
    // A row goes into one of the two groups at most: the first takes rows without a code, the
    // second rows of a known client. Their amounts can therefore be added without counting any
    // twice.
    resultado.titulosFora = semCodigo.chaves.size() + semCnpj.chaves.size();
    soma(resultado.abertoForaPorIndice, semCodigo.abertoPorIndice);
    soma(resultado.abertoForaPorIndice, semCnpj.abertoPorIndice);

    // The files' rows in the order they are produced: the abatement lists are read ahead in it.
    std::vector<int> ordem;
    // If the first client has rows 0 and 2 and the second has row 1, the order is 0, 2, 1. It must
    // be set before the first PreparaParte and match the loop that produces the files.
    for (const Item& item : itens) {
        ordem.insert(ordem.end(), item.entidade->linhas.begin(), item.entidade->linhas.end());
    }
    execucao.Consultas().DefineOrdemDeLeitura(std::move(ordem));
    // Each file's failure, written by the drawing thread; read once the queue is finished.
    std::vector<QString> falhaDoArquivo(itens.size());
    std::vector<TExtrato> extratos;
    extratos.reserve(itens.size());
    files::ReplacementBatch lote(pasta);
    report::PdfQueue fila(lote, desenha);
    QSet<QString> usados;
    for (const Item& item : itens) {
        // The same position serves `extratos` and `falhaDoArquivo`. The latter has its final size
        // already, so the reference held by the queue's callback stays valid while this loop goes
        // on.
        const std::size_t numero = extratos.size();
        TExtrato& extrato = extratos.emplace_back();
        extrato.documento = item.documento;
        extrato.nome = item.nome;
        extrato.codigo = item.entidade->codigo;
        QString digitos = extrato.documento;
        // Letters are kept along with digits, so only the punctuation of the tax number goes:
        // "12.345/0001-9" gives "1234500019".
        digitos.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
        const QString base = NomeSeguro(digitos, 20) + QLatin1Char('-') + NomeSeguro(extrato.nome);
        extrato.arquivo = base + QStringLiteral(".pdf");
        // Each try starts again from `base`, giving "-2", then "-3". Names are compared in lower
        // case because some file systems take "A.pdf" and "a.pdf" for one file.
        for (int n = 2; usados.contains(extrato.arquivo.toLower()); ++n) {
            extrato.arquivo = base + QStringLiteral("-%1.pdf").arg(n);
        }
        usados.insert(extrato.arquivo.toLower());
        // The detail carries a title's open amount on one of its rows only.
        for (int r : item.entidade->linhas) {
            extrato.abertoPorIndice[detalhe.Value(r, campos.indice).toInteger()] +=
                detalhe.Value(r, campos.pendente).toDouble();
        }

        // A failure in here is charged to this file alone and the loop moves on to the next item.
        try {
            // The target is opened first: one that cannot be written costs no production.
            std::unique_ptr<files::ReplacementFile> destino =
                lote.Open(QDir(pasta).filePath(extrato.arquivo));
            const TFiltrosRelatorio f =
                FiltrosDaParte(filtros, por, item.entidade->codigo, item.documento, item.nome);
            report::Report& relatorio =
                execucao.PreparaParte(f, item.entidade->codigo, item.entidade->linhas);
            std::shared_ptr<const report::PageList> paginas = produz(relatorio);
            if (!paginas->isComplete()) {
                throw std::runtime_error("o relatório do arquivo não foi concluído");
            }
            // Pages and target now belong to the queue. `numero` is captured by value, since the
            // callback may run when the loop is already at a later item; an empty `falha` means
            // the file was written.
            fila.add(std::move(paginas), std::move(destino), QString(),
                     [&falhaDoArquivo, numero](const QString& falha) {
                         falhaDoArquivo[numero] = falha;
                     });
        } catch (const std::exception& e) {
            falhaDoArquivo[numero] = QString::fromUtf8(e.what());
        }
    }
    // Every file drawn and on disk before the index that lists them.
    fila.finish();
    QStringList falhas;
    for (std::size_t i = 0; i < extratos.size(); ++i) {
        // Only written entries are moved out, so the names of the failed ones can still be read
        // for the message.
        if (falhaDoArquivo[i].isEmpty()) {
            resultado.extratos.push_back(std::move(extratos[i]));
        } else {
            falhas << QStringLiteral("%1: %2").arg(extratos[i].arquivo, falhaDoArquivo[i]);
        }
    }
    // Written before any throw, so the files that did succeed are listed even when the split ends
    // in an error.
    GravaIndice(indice, por, resultado.extratos);
    // Totals are compared only when no file failed; a missing file's amounts would show up as a
    // difference already explained by its own error.
    if (falhas.isEmpty()) {
        confereTotais(resultado, aviso);
    } else {
        throw std::runtime_error(
            QStringLiteral("a separação não gravou %1 de %2 arquivo(s); o índice lista os "
                           "gravados.\n%3")
                .arg(falhas.size())
                .arg(itens.size())
                .arg(falhas.join(QLatin1Char('\n')))
                .toStdString());
    }
    return resultado;
}

} // namespace separacaoRelatorio
