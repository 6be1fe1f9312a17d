#include "PlanilhaLida.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <stdexcept>

namespace testsupport {

QStringList PlanilhaLida::nomes() const {
    QStringList names;
    for (const FolhaLida& folha : folhas) {
        names << folha.nome;
    }
    return names;
}

PlanilhaLida LePlanilha(const QString& path) {
    if (QStringLiteral(QUIRA_PYTHON3).isEmpty()) {
        throw std::runtime_error("no python3 with openpyxl when the build was configured: run "
                                 "scripts/install-deps.sh");
    }
    QProcess reader;
    reader.start(QStringLiteral(QUIRA_PYTHON3),
                 {QStringLiteral(QUIRA_TEST_SUPPORT_DIR "/le_planilha.py"), path});
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        throw std::runtime_error(
            ("workbook reader failed on " + path + ": " + reader.readAllStandardError())
                .toStdString());
    }
    const QJsonObject root = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    PlanilhaLida planilha;
    for (const QJsonValue& sheet : root.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject object = sheet.toObject();
        FolhaLida folha;
        folha.nome = object.value(QStringLiteral("name")).toString();
        const QJsonObject cells = object.value(QStringLiteral("cells")).toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QJsonObject cell = it.value().toObject();
            folha.celulas.insert(it.key(), {cell.value(QStringLiteral("type")).toString(),
                                            cell.value(QStringLiteral("value")),
                                            cell.value(QStringLiteral("format")).toString(),
                                            cell.value(QStringLiteral("bold")).toBool()});
        }
        const QJsonObject widths = object.value(QStringLiteral("widths")).toObject();
        for (auto it = widths.begin(); it != widths.end(); ++it) {
            folha.larguras.insert(it.key(), it.value().toDouble());
        }
        const QJsonObject levels = object.value(QStringLiteral("levels")).toObject();
        for (auto it = levels.begin(); it != levels.end(); ++it) {
            folha.niveis.insert(it.key().toInt(), it.value().toInt());
        }
        folha.congelada = object.value(QStringLiteral("freeze")).toString();
        folha.filtro = object.value(QStringLiteral("filter")).toString();
        planilha.folhas << folha;
    }
    return planilha;
}

} // namespace testsupport
