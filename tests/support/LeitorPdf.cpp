/*
 * Runs command-line programs on a PDF and turns what they print into values a test can compare.
 * The readers share one process helper that throws on failure, so the parsing code sees only the
 * output of a program that ended with code 0. Page facts are picked out of plain text with
 * patterns, while title and bookmarks arrive as JSON from a Python script. Bookmarks read back and
 * outline entries are brought to the same text form.
 */
#include "tests/support/LeitorPdf.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace testsupport {

namespace {

// A program that cannot be started, one still running after 60 seconds, a crash and a nonzero exit
// code all end in the same exception, which carries the program's standard error.
QByteArray executa(const QString& programa, const QStringList& argumentos) {
    QProcess processo;
    processo.start(programa, argumentos);
    if (!processo.waitForFinished(60000) || processo.exitStatus() != QProcess::NormalExit ||
        processo.exitCode() != 0) {
        throw std::runtime_error((programa + QStringLiteral(" failed: ") +
                                  QString::fromLocal8Bit(processo.readAllStandardError()))
                                     .toStdString());
    }
    return processo.readAllStandardOutput();
}

} // namespace

QString TextoPdf(const QString& arquivo) {
    // The final "-" sends the text to standard output, where the helper collects it, instead of to
    // a file.
    return QString::fromUtf8(executa(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), arquivo, QStringLiteral("-")}));
}

InfoPdf LeInfoPdf(const QString& arquivo) {
    const QString saida = QString::fromUtf8(executa(QStringLiteral("pdfinfo"), {arquivo}));
    InfoPdf info;
    // The multiline option lets ^ match at the start of each line, since these entries stand in
    // the middle of the output. "Page size: 595.28 x 841.89 pts" gives largura 595.28 and altura
    // 841.89.
    const QRegularExpression paginas(QStringLiteral("^Pages:\\s+(\\d+)"),
                                     QRegularExpression::MultilineOption);
    const QRegularExpression tamanho(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                     QRegularExpression::MultilineOption);
    // An entry that is not found leaves its fields at 0 and raises no error.
    if (const auto m = paginas.match(saida); m.hasMatch()) {
        info.paginas = m.captured(1).toInt();
    }
    if (const auto m = tamanho.match(saida); m.hasMatch()) {
        info.largura = m.captured(1).toDouble();
        info.altura = m.captured(2).toDouble();
    }
    return info;
}

void ImagemPrimeiraPagina(const QString& arquivo, const QString& png) {
    // With -singlefile the tool adds ".png" to the given name but no page number.
    executa(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             QStringLiteral("-singlefile"), arquivo, png});
}

MarcadoresPdf LeMarcadoresPdf(const QString& arquivo) {
    if (QStringLiteral(QUIRA_PYTHON3).isEmpty()) {
        throw std::runtime_error("no python3 with pypdf when the build was configured: run "
                                 "scripts/install-deps.sh");
    }
    const QJsonObject raiz =
        QJsonDocument::fromJson(
            executa(QStringLiteral(QUIRA_PYTHON3),
                    {QStringLiteral(QUIRA_TEST_SUPPORT_DIR "/le_marcadores.py"), arquivo}))
            .object();
    MarcadoresPdf lidos;
    lidos.titulo = raiz.value(QStringLiteral("title")).toString();
    lidos.paginas = raiz.value(QStringLiteral("pages")).toInt();
    for (const QJsonValue& valor : raiz.value(QStringLiteral("bookmarks")).toArray()) {
        const QJsonObject m = valor.toObject();
        // A "top" that is absent or not a number becomes -1, while level and page fall back to 0.
        lidos.marcadores.push_back(
            {m.value(QStringLiteral("level")).toInt(), m.value(QStringLiteral("title")).toString(),
             m.value(QStringLiteral("page")).toInt(), m.value(QStringLiteral("top")).toDouble(-1)});
    }
    return lidos;
}

QString TextoMarcadores(const std::vector<MarcadorPdf>& marcadores) {
    QString texto;
    for (const MarcadorPdf& m : marcadores) {
        // Level 1, page 0 and title "Resumo" give "1|0|Resumo". The title is filled in last, so
        // that a "%1" inside it is not taken for a placeholder.
        texto += QStringLiteral("%1|%2|%3\n").arg(m.nivel).arg(m.pagina).arg(m.titulo);
    }
    return texto;
}

QString TextoMarcadores(const std::vector<report::OutlineEntry>& entradas) {
    std::vector<MarcadorPdf> marcadores;
    for (const report::OutlineEntry& e : entradas) {
        // The top is copied but does not appear in the text form, so entries that differ only in
        // position compare as equal.
        marcadores.push_back({e.level, e.title, e.page, e.top});
    }
    return TextoMarcadores(marcadores);
}

QString MascaraEmissao(const QString& texto) {
    QString resultado = texto;
    // The spaces after the colon are captured and put back, and the mask is as long as the date
    // and time it replaces, so the columns of the laid-out text stay aligned.
    static const QRegularExpression emissao(
        QStringLiteral("Emissão:(\\s*)\\d\\d/\\d\\d/\\d\\d\\d\\d \\d\\d:\\d\\d"));
    resultado.replace(emissao, QStringLiteral("Emissão:\\1dd/mm/aaaa hh:mm"));
    return resultado;
}

int Ocorrencias(const QString& texto, const QString& trecho) {
    // QString::count includes overlapping matches: "aa" occurs twice in "aaa".
    return static_cast<int>(texto.count(trecho));
}

} // namespace testsupport
