#include "reports/receivables/command/SeparacaoRelatorio.h"

#include "data/U_Funcoes_Library.h"
#include "platform/db/TQuery.h"
#include "reports/receivables/command/ValidacaoFiltros.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <stdexcept>

namespace separacaoRelatorio {

namespace {

struct Entidade {
    double codigo;
    QString nome;
};

// The clients or agents of the opened detail, in the report's order.
std::vector<Entidade> entidades(db::TQuery& q, TPor por, int& semAgente) {
    const QString campoCodigo = por == TPor::Cliente ? QStringLiteral("CODIGO_CLIENTE")
                                                     : QStringLiteral("CODIGO_REPRESENTANTE");
    const QString campoNome =
        por == TPor::Cliente ? QStringLiteral("CLIENTE") : QStringLiteral("REPRESENTANTE");
    std::vector<Entidade> lista;
    QSet<double> vistos;
    for (q.First(); !q.Eof(); q.Next()) {
        const db::Variant& codigo = q.FieldByName(campoCodigo).AsVariant();
        if (codigo.isNull() || codigo.toDouble() == 0) {
            ++semAgente;
            continue;
        }
        if (!vistos.contains(codigo.toDouble())) {
            vistos.insert(codigo.toDouble());
            lista.push_back({codigo.toDouble(), q.FieldByName(campoNome).AsString()});
        }
    }
    return lista;
}

QString csv(const QString& texto) {
    QString t = texto;
    return QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

void gravaIndice(const QString& arquivo, TPor por, const std::vector<TExtrato>& extratos) {
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(arquivo, f.errorString()).toStdString());
    }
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
    f.write(texto);
    if (!f.commit()) {
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(arquivo, f.errorString()).toStdString());
    }
}

} // namespace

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

std::vector<TExtrato>
Separa(TExecucaoRelatorio& execucao, const TFiltrosRelatorio& filtros, TPor por,
       const QString& pasta,
       const std::function<void(report::Report&, const QString& arquivo)>& gravaPdf,
       const std::function<void(const QString&)>& aviso) {
    if (!QDir().mkpath(pasta)) {
        throw std::runtime_error(
            QStringLiteral("%1: não foi possível criar a pasta").arg(pasta).toStdString());
    }
    execucao.Prepara(filtros);
    int semCodigo = 0;
    const std::vector<Entidade> lista = entidades(execucao.Consultas().Q_Relatorio, por, semCodigo);
    execucao.Consultas().Q_Relatorio.Close();
    if (semCodigo > 0 && por == TPor::Agente) {
        aviso(QStringLiteral("%1 linha(s) sem agente ficaram fora da separação").arg(semCodigo));
    }

    std::vector<TExtrato> extratos;
    QSet<QString> usados;
    for (const Entidade& e : lista) {
        TFiltrosRelatorio f = filtros;
        TExtrato extrato;
        if (por == TPor::Cliente) {
            const db::Variant cgc = RetornaValorCampo(
                QStringLiteral("QUIRA_FIN.CLIENTE"), QStringLiteral("CGC"),
                QStringLiteral("CODIGO_CLIENTE"), QString(), db::Variant::number(e.codigo));
            if (cgc.isNull() || cgc.toString().trimmed().isEmpty()) {
                aviso(QStringLiteral("o cliente %1 (%2) não tem CNPJ e ficou fora da separação")
                          .arg(e.nome)
                          .arg(qint64(e.codigo)));
                continue;
            }
            f.Cliente = cgc.toString();
            extrato.documento = f.Cliente;
        } else {
            f.Representante = e.codigo;
            extrato.documento = QString::number(qint64(e.codigo));
        }
        validacaoFiltros::ValidaCodigos(f);
        extrato.nome = por == TPor::Cliente ? f.Descricoes.Cliente : f.Descricoes.Agente;
        if (extrato.nome.isEmpty()) {
            extrato.nome = e.nome;
        }
        QString digitos = extrato.documento;
        digitos.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
        const QString base = NomeSeguro(digitos, 20) + QLatin1Char('-') + NomeSeguro(extrato.nome);
        extrato.arquivo = base + QStringLiteral(".pdf");
        for (int n = 2; usados.contains(extrato.arquivo.toLower()); ++n) {
            extrato.arquivo = base + QStringLiteral("-%1.pdf").arg(n);
        }
        usados.insert(extrato.arquivo.toLower());

        report::Report& relatorio = execucao.Prepara(f);
        db::TQuery& q = execucao.Consultas().Q_Relatorio;
        // The detail carries a title's open amount on one of its rows only.
        for (q.First(); !q.Eof(); q.Next()) {
            extrato.abertoPorIndice[q.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger()] +=
                q.FieldByName(QStringLiteral("VALOR_PENDENTE")).AsFloat();
        }
        q.First();
        gravaPdf(relatorio, QDir(pasta).filePath(extrato.arquivo));
        extratos.push_back(std::move(extrato));
    }
    gravaIndice(QDir(pasta).filePath(QStringLiteral("indice.csv")), por, extratos);
    return extratos;
}

} // namespace separacaoRelatorio
