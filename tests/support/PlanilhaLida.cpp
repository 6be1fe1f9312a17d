/*
 * Starts a Python script on one or more workbooks and rebuilds the JSON it prints as sheets with
 * their cells, widths, outline levels, frozen panes and filter. Both public readers use the same
 * process helper and the same converter; they differ in the JSON's top level, an object for one
 * path and an array for several. Members absent from the JSON do not raise an error but become
 * empty texts, zeros or empty maps.
 */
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

namespace {

PlanilhaLida planilhaDe(const QJsonObject& root) {
    PlanilhaLida planilha;
    for (const QJsonValue& sheet : root.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject object = sheet.toObject();
        FolhaLida folha;
        folha.nome = object.value(QStringLiteral("name")).toString();
        const QJsonObject cells = object.value(QStringLiteral("cells")).toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QJsonObject cell = it.value().toObject();
            // The value stays a JSON value, so the number 5 and the text "5" can still be told
            // apart.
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
            // JSON keys are texts, so the row "12" is converted to 12; the map then orders rows by
            // number, with 9 before 10.
            folha.niveis.insert(it.key().toInt(), it.value().toInt());
        }
        folha.congelada = object.value(QStringLiteral("freeze")).toString();
        folha.filtro = object.value(QStringLiteral("filter")).toString();
        planilha.folhas << folha;
    }
    return planilha;
}

// The reader's JSON for `paths`.
QJsonDocument le(const QStringList& paths) {
    if (QStringLiteral(QUIRA_PYTHON3).isEmpty()) {
        throw std::runtime_error("no python3 with openpyxl when the build was configured: run "
                                 "scripts/install-deps.sh");
    }
    QProcess reader;
    reader.start(QStringLiteral(QUIRA_PYTHON3),
                 QStringList{QStringLiteral(QUIRA_TEST_SUPPORT_DIR "/le_planilha.py")} + paths);
    // The limit of 300000 ms, five minutes, covers the whole list of paths and not each workbook,
    // and one failure throws for the entire call.
    if (!reader.waitForFinished(300000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        throw std::runtime_error(
            ("workbook reader failed on " + paths.join(u' ') + ": " + reader.readAllStandardError())
                .toStdString());
    }
    // Output that cannot be parsed gives a null document, which the callers turn into an empty
    // result.
    return QJsonDocument::fromJson(reader.readAllStandardOutput());
}

} // namespace

PlanilhaLida LePlanilha(const QString& path) {
    return planilhaDe(le({path}).object());
}

QList<PlanilhaLida> LePlanilhas(const QStringList& paths) {
    // For a single path the top level is an object, and array() on it would be empty, so this case
    // goes through the single reader.
    if (paths.size() == 1) {
        return {LePlanilha(paths.front())};
    }
    QList<PlanilhaLida> planilhas;
    for (const QJsonValue& livro : le(paths).array()) {
        planilhas << planilhaDe(livro.toObject());
    }
    return planilhas;
}

} // namespace testsupport
