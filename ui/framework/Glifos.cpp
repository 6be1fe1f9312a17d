#include "ui/framework/Glifos.h"

#include <QHash>

QIcon Glifo(const QString& nome) {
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
    };
    return QIcon::fromTheme(tema.value(nome));
}
