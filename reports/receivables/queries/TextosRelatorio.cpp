/*
 * Reads the report's SQL texts from the embedded resource folder, by base name.
 */
#include "reports/receivables/queries/TextosRelatorio.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {

const QString pasta = QStringLiteral(":/receivables/queries");

} // namespace

QString TextoRelatorio(const QString& nome) {
    QFile arquivo(pasta + QLatin1Char('/') + nome + QStringLiteral(".sql"));
    // A name with a slash is refused before any open, so a name can't lead to another folder.
    if (nome.contains(QLatin1Char('/')) || !arquivo.open(QIODevice::ReadOnly)) {
        throw std::invalid_argument(
            QStringLiteral("Texto SQL desconhecido: '%1'").arg(nome).toStdString());
    }
    return QString::fromUtf8(arquivo.readAll());
}

QStringList NomesTextosRelatorio() {
    QStringList nomes;
    for (const QString& arquivo :
         QDir(pasta).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        // Drops ".sql": "Q_Relatorio.sql" becomes "Q_Relatorio", the form TextoRelatorio takes.
        nomes << arquivo.chopped(4);
    }
    return nomes;
}
