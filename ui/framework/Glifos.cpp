/*
 * Finds the icon for a button's glyph name, trying the desktop theme first and the module's own
 * pictures second. Glifo translates the name through the table and falls back to GlifoProprio,
 * which gathers the sizes stored under ":/glifos" into one icon.
 */
#include "ui/framework/Glifos.h"

#include <QDir>
#include <QHash>

namespace {

// The theme's name for each glyph.
const QHash<QString, QString>& nomesDoTema() {
    // This table also decides which names exist: GlifoProprio refuses a name missing here, so a
    // new picture needs an entry even if no theme will draw it.
    static const QHash<QString, QString> tema = {
        {QStringLiteral("visualiza"), QStringLiteral("document-print-preview")},
        {QStringLiteral("imprime"), QStringLiteral("document-print")},
        {QStringLiteral("sair"), QStringLiteral("application-exit")},
        {QStringLiteral("envia"), QStringLiteral("mail-send")},
        {QStringLiteral("exportar"), QStringLiteral("document-save-as")},
        {QStringLiteral("pesquisa"), QStringLiteral("edit-find")},
        {QStringLiteral("primeira"), QStringLiteral("go-first")},
        {QStringLiteral("anterior"), QStringLiteral("go-previous")},
        {QStringLiteral("proxima"), QStringLiteral("go-next")},
        {QStringLiteral("ultima"), QStringLiteral("go-last")},
        {QStringLiteral("acima"), QStringLiteral("go-up")},
        {QStringLiteral("abaixo"), QStringLiteral("go-down")},
        {QStringLiteral("grupos"), QStringLiteral("view-list-tree")},
        {QStringLiteral("ok"), QStringLiteral("dialog-ok")},
        {QStringLiteral("cancela"), QStringLiteral("dialog-cancel")},
        {QStringLiteral("tabela"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("detalhe"), QStringLiteral("document-properties")},
        {QStringLiteral("grafico"), QStringLiteral("x-office-presentation")},
    };
    return tema;
}

} // namespace

QIcon GlifoProprio(const QString& nome) {
    if (!nomesDoTema().contains(nome)) {
        return {};
    }
    // One file per size: "<nome>-<lado>.png".
    QIcon icone;
    const QDir pasta(QStringLiteral(":/glifos"));
    for (const QString& arquivo : pasta.entryList({nome + QStringLiteral("-*.png")})) {
        // For "primeira-16.png" the first section gives "16.png", the second "16", hence 16 × 16.
        // A hyphen inside the glyph name would break this: "a-b-16.png" yields "b-16", which
        // converts to 0.
        const int lado =
            arquivo.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toInt();
        icone.addFile(pasta.filePath(arquivo), QSize(lado, lado));
    }
    return icone;
}

QIcon Glifo(const QString& nome) {
    const QString doTema = nomesDoTema().value(nome);
    if (!doTema.isEmpty() && QIcon::hasThemeIcon(doTema)) {
        return QIcon::fromTheme(doTema);
    }
    return GlifoProprio(nome);
}
