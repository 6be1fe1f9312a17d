#include "reports/receivables/command/SeparacaoRelatorio.h"

#include "data/U_Funcoes_Library.h"
#include "platform/db/TQuery.h"
#include "platform/files/CsvText.h"
#include "platform/files/ReplacementFile.h"
#include "reports/receivables/PesquisasFiltro.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace separacaoRelatorio {

namespace {

// How many left-out titles a message names; the count is always whole.
constexpr int kTitulosNomeados = 20;

struct Entidade {
    double codigo;
    QString nome;
};

// One pass over the opened detail: the clients or agents in the report's order, the whole
// report's open amounts, and the rows without a client or agent.
struct Detalhe {
    std::vector<Entidade> entidades;
    std::map<qint64, double> abertoPorIndice;
};

// A title left out of the split, kept by its key so that its settlement rows count it once.
struct Fora {
    QSet<QString> chaves;
    QStringList nomes;
    std::map<qint64, double> abertoPorIndice;
};

QString chaveTitulo(db::TQuery& q) {
    return q.FieldByName(QStringLiteral("TIPO_DOC")).AsString() + QLatin1Char('/') +
           q.FieldByName(QStringLiteral("CHAVE")).AsString();
}

void deixaFora(db::TQuery& q, Fora& fora) {
    fora.abertoPorIndice[q.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger()] +=
        q.FieldByName(QStringLiteral("VALOR_PENDENTE")).AsFloat();
    const QString chave = chaveTitulo(q);
    if (!fora.chaves.contains(chave)) {
        fora.chaves.insert(chave);
        fora.nomes << q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString();
    }
}

Detalhe leDetalhe(db::TQuery& q, TPor por, Fora& semCodigo) {
    const QString campoCodigo = por == TPor::Cliente ? QStringLiteral("CODIGO_CLIENTE")
                                                     : QStringLiteral("CODIGO_REPRESENTANTE");
    const QString campoNome =
        por == TPor::Cliente ? QStringLiteral("CLIENTE") : QStringLiteral("REPRESENTANTE");
    Detalhe d;
    QSet<double> vistos;
    for (q.First(); !q.Eof(); q.Next()) {
        d.abertoPorIndice[q.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger()] +=
            q.FieldByName(QStringLiteral("VALOR_PENDENTE")).AsFloat();
        const db::Variant& codigo = q.FieldByName(campoCodigo).AsVariant();
        if (codigo.isNull() || codigo.toDouble() == 0) {
            deixaFora(q, semCodigo);
            continue;
        }
        if (!vistos.contains(codigo.toDouble())) {
            vistos.insert(codigo.toDouble());
            d.entidades.push_back({codigo.toDouble(), q.FieldByName(campoNome).AsString()});
        }
    }
    return d;
}

// The rows of the clients left out as a whole.
void deixaForaClientes(db::TQuery& q, const QSet<double>& clientes, Fora& fora) {
    for (q.First(); !q.Eof(); q.Next()) {
        if (clientes.contains(q.FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsFloat())) {
            deixaFora(q, fora);
        }
    }
}

QString nomesDe(const Fora& fora) {
    QStringList nomes = fora.nomes.mid(0, kTitulosNomeados);
    QString texto = nomes.join(QStringLiteral(", "));
    if (fora.nomes.size() > kTitulosNomeados) {
        texto += QStringLiteral(" e mais %1").arg(fora.nomes.size() - kTitulosNomeados);
    }
    return texto;
}

QString abertoDe(const std::map<qint64, double>& porIndice) {
    QStringList partes;
    for (const auto& [indice, aberto] : porIndice) {
        partes << QStringLiteral("índice %1: %2").arg(indice).arg(aberto, 0, 'f', 2);
    }
    return partes.join(QStringLiteral("; "));
}

void avisaFora(const Fora& fora, const QString& motivo,
               const std::function<void(const QString&)>& aviso) {
    if (fora.chaves.isEmpty()) {
        return;
    }
    aviso(QStringLiteral("%1 título(s) %2 ficaram fora da separação (em aberto: %3): %4")
              .arg(fora.chaves.size())
              .arg(motivo, abertoDe(fora.abertoPorIndice), nomesDe(fora)));
}

void soma(std::map<qint64, double>& total, const std::map<qint64, double>& parte) {
    for (const auto& [indice, valor] : parte) {
        total[indice] += valor;
    }
}

// The files' open totals plus the titles left out are the report's: a difference means titles
// the split lost without naming them.
void confereTotais(const TResultado& r, const std::function<void(const QString&)>& aviso) {
    std::map<qint64, double> separado = r.abertoForaPorIndice;
    for (const TExtrato& e : r.extratos) {
        soma(separado, e.abertoPorIndice);
    }
    std::map<qint64, double> diferenca = r.abertoRelatorioPorIndice;
    for (const auto& [indice, valor] : separado) {
        diferenca[indice] -= valor;
    }
    for (auto it = diferenca.begin(); it != diferenca.end();) {
        it = std::abs(it->second) < 0.005 ? diferenca.erase(it) : std::next(it);
    }
    if (!diferenca.empty()) {
        aviso(QStringLiteral("os arquivos e os títulos fora da separação não somam o total em "
                             "aberto do relatório (diferença: %1)")
                  .arg(abertoDe(diferenca)));
    }
}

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

QString NomeSeguro(const QString& texto, int limite) {
    const QString decomposto = texto.normalized(QString::NormalizationForm_KD);
    QString nome;
    for (const QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        const bool ascii = c.unicode() < 128 && c.isLetterOrNumber();
        if (ascii) {
            nome += c;
        } else if (!nome.endsWith(QLatin1Char('_'))) {
            nome += QLatin1Char('_');
        }
    }
    while (nome.startsWith(QLatin1Char('_'))) {
        nome.remove(0, 1);
    }
    nome.truncate(limite);
    while (nome.endsWith(QLatin1Char('_'))) {
        nome.chop(1);
    }
    return nome.isEmpty() ? QStringLiteral("sem_nome") : nome;
}

TResultado Separa(TExecucaoRelatorio& execucao, const TFiltrosRelatorio& filtros, TPor por,
                  const QString& pasta,
                  const std::function<void(report::Report&, const QString& arquivo)>& gravaPdf,
                  const std::function<void(const QString&)>& aviso) {
    if (!QDir().mkpath(pasta)) {
        throw std::runtime_error(
            QStringLiteral("%1: não foi possível criar a pasta").arg(pasta).toStdString());
    }
    const QString indice = QDir(pasta).filePath(QStringLiteral("indice.csv"));
    files::ReplacementFile::CheckWritable(indice);
    execucao.Prepara(filtros);
    db::TQuery& detalhe = execucao.Consultas().Q_Relatorio();
    Fora semCodigo;
    Fora semCnpj;
    const Detalhe d = leDetalhe(detalhe, por, semCodigo);

    TResultado resultado;
    resultado.abertoRelatorioPorIndice = d.abertoPorIndice;
    struct Item {
        Entidade entidade;
        QString documento;
    };
    std::vector<Item> itens;
    QSet<double> clientesSemCnpj;
    for (const Entidade& e : d.entidades) {
        if (por == TPor::Agente) {
            itens.push_back({e, QString::number(qint64(e.codigo))});
            continue;
        }
        const db::Variant cgc = RetornaValorCampo(
            QStringLiteral("QUIRA_FIN.CLIENTE"), QStringLiteral("CGC"),
            QStringLiteral("CODIGO_CLIENTE"), QString(), db::Variant::number(e.codigo));
        if (cgc.isNull() || cgc.toString().trimmed().isEmpty()) {
            clientesSemCnpj.insert(e.codigo);
            aviso(QStringLiteral("o cliente %1 (%2) não tem CNPJ e ficou fora da separação")
                      .arg(e.nome)
                      .arg(qint64(e.codigo)));
            continue;
        }
        itens.push_back({e, cgc.toString()});
    }
    if (!clientesSemCnpj.isEmpty()) {
        deixaForaClientes(detalhe, clientesSemCnpj, semCnpj);
    }
    detalhe.Close();
    avisaFora(semCodigo,
              por == TPor::Cliente ? QStringLiteral("sem cadastro de cliente")
                                   : QStringLiteral("sem agente"),
              aviso);
    avisaFora(semCnpj, QStringLiteral("de clientes sem CNPJ"), aviso);
    resultado.titulosFora = semCodigo.chaves.size() + semCnpj.chaves.size();
    soma(resultado.abertoForaPorIndice, semCodigo.abertoPorIndice);
    soma(resultado.abertoForaPorIndice, semCnpj.abertoPorIndice);

    QStringList falhas;
    QSet<QString> usados;
    for (const Item& item : itens) {
        // The report's own client or agent: added without the typed code's checks, which would
        // refuse a restricted user's titles whose agent belongs to another region.
        TFiltrosRelatorio f = filtros;
        TExtrato extrato;
        extrato.documento = item.documento;
        if (por == TPor::Cliente) {
            f.Cliente = item.documento;
            f.CodigoCliente = item.entidade.codigo;
            extrato.nome =
                RetornaValorCampo(QStringLiteral("QUIRA_FIN.CLIENTE"),
                                  QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_CLIENTE"),
                                  QString(), db::Variant::number(item.entidade.codigo))
                    .toString();
            if (extrato.nome.isEmpty()) {
                extrato.nome = item.entidade.nome;
            }
            f.Descricoes.Cliente = extrato.nome;
        } else {
            f.Representante = item.entidade.codigo;
            extrato.nome =
                pesquisasFiltro::Agente(item.entidade.codigo).value_or(item.entidade.nome);
            f.Descricoes.Agente = extrato.nome;
        }
        QString digitos = extrato.documento;
        digitos.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
        const QString base = NomeSeguro(digitos, 20) + QLatin1Char('-') + NomeSeguro(extrato.nome);
        extrato.arquivo = base + QStringLiteral(".pdf");
        for (int n = 2; usados.contains(extrato.arquivo.toLower()); ++n) {
            extrato.arquivo = base + QStringLiteral("-%1.pdf").arg(n);
        }
        usados.insert(extrato.arquivo.toLower());

        try {
            report::Report& relatorio = execucao.Prepara(f);
            db::TQuery& q = execucao.Consultas().Q_Relatorio();
            // The detail carries a title's open amount on one of its rows only.
            for (q.First(); !q.Eof(); q.Next()) {
                extrato
                    .abertoPorIndice[q.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger()] +=
                    q.FieldByName(QStringLiteral("VALOR_PENDENTE")).AsFloat();
            }
            q.First();
            gravaPdf(relatorio, QDir(pasta).filePath(extrato.arquivo));
        } catch (const std::exception& e) {
            falhas << QStringLiteral("%1: %2").arg(extrato.arquivo, QString::fromUtf8(e.what()));
            continue;
        }
        resultado.extratos.push_back(std::move(extrato));
    }
    GravaIndice(indice, por, resultado.extratos);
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
