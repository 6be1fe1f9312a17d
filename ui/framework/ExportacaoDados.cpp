#include "ui/framework/ExportacaoDados.h"

#include "platform/config/Config.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/db/TQuery.h"
#include "platform/files/CsvText.h"
#include "platform/files/ReplacementFile.h"
#include "platform/report/Report.h"
#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsxError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <stdexcept>

namespace exportacao {

namespace {

const QString kFolhaRelatorio = QStringLiteral("Relatório");
// The spreadsheet program's default column width, in characters.
constexpr double kLarguraPadrao = 8.43;

// How a field's values become cells.
enum class TipoCelula { Numero, Inteiro, Data, Texto };

// Types without a case of their own fall to text, so a new field type is exported as its display
// text until it gets one here.
TipoCelula tipoCelula(db::FieldType type) {
    switch (type) {
    case db::FieldType::Float:
        return TipoCelula::Numero;
    case db::FieldType::Integer:
        return TipoCelula::Inteiro;
    case db::FieldType::DateTime:
        return TipoCelula::Data;
    default:
        return TipoCelula::Texto;
    }
}

// The cell type is worked out once per column and reused for every row. The field pointer is
// borrowed from the query, which must keep its fields while the sheet is written.
struct ColunaPlanilha {
    db::TField* campo;
    TipoCelula tipo;
};

void gravaCelula(xlsx::Workbook& livro, xlsx::Worksheet& folha, int linha, int coluna,
                 const ColunaPlanilha& origem) {
    // Null numbers are written as 0, so they cannot be told from real zeros in the sheet. A null
    // date becomes a blank cell that still carries a format, and text uses the field's display
    // form.
    db::TField& campo = *origem.campo;
    switch (origem.tipo) {
    case TipoCelula::Numero:
        folha.WriteNumber(linha, coluna, campo.IsNull() ? 0.0 : campo.AsFloat());
        return;
    case TipoCelula::Inteiro:
        folha.WriteNumber(linha, coluna,
                          campo.IsNull() ? 0.0 : static_cast<double>(campo.AsInteger()));
        return;
    case TipoCelula::Data:
        if (campo.IsNull()) {
            folha.WriteBlank(linha, coluna, livro.BuiltinFormat(14));
        } else {
            folha.WriteDateTime(linha, coluna, campo.AsDateTime());
        }
        return;
    case TipoCelula::Texto:
        folha.WriteText(linha, coluna, campo.DisplayText());
        return;
    }
}

} // namespace

std::vector<int> TodosOsCampos(db::TQuery& query) {
    std::vector<int> campos;
    for (int i = 0; i < query.FieldCount(); ++i) {
        campos.push_back(i);
    }
    return campos;
}

std::vector<int> CamposSelecionados(db::TQuery& query, const QString& pFields) {
    std::vector<int> campos;
    for (int i = 0; i < query.FieldCount(); ++i) {
        // The commas on both sides make the label match whole: in ",Data,Chave," the label "Data"
        // is found but "Dat" is not. pFields therefore needs a comma at both ends; "Data,Chave"
        // selects nothing. The result follows the query's field order, not that of pFields.
        const QString marcado =
            QLatin1Char(',') + query.Fields(i).DisplayLabel() + QLatin1Char(',');
        if (pFields.contains(marcado, Qt::CaseSensitive)) {
            campos.push_back(i);
        }
    }
    return campos;
}

void GravaPlanilha(db::TQuery& query, const std::vector<int>& campos, const QString& caminho,
                   int folhasVazias) {
    xlsx::Workbook livro(caminho);
    xlsx::Worksheet& folha = livro.AddWorksheet(kFolhaRelatorio);
    // The extra sheets come after the report sheet; zero or a negative count adds none.
    for (int i = 0; i < folhasVazias; ++i) {
        livro.AddWorksheet();
    }
    query.First();
    std::vector<ColunaPlanilha> colunas;
    for (int indice : campos) {
        db::TField& campo = query.Fields(indice);
        colunas.push_back({&campo, tipoCelula(campo.DataType())});
    }
    for (int c = 0; c < static_cast<int>(colunas.size()); ++c) {
        folha.WriteText(0, c, colunas[c].campo->DisplayLabel());
    }
    // Row 0 holds the labels, so records start at row 1. A query without records still gives a
    // sheet with its header.
    for (int linha = 1; !query.Eof(); ++linha) {
        for (int c = 0; c < static_cast<int>(colunas.size()); ++c) {
            gravaCelula(livro, folha, linha, c, colunas[c]);
        }
        query.Next();
    }
    livro.Close();
}

// Stands in for the workbook the spreadsheet program itself wrote through automation (there is
// no such automation on this platform): the same header, widths and value rules, written here.
void GravaPlanilhaAutomacao(db::TQuery& query, const QString& caminho, int numeroTotalColunas) {
    // Zero stands for all fields. A negative count or one above the field count is refused before
    // the workbook is created.
    const int colunas = numeroTotalColunas == 0 ? query.FieldCount() : numeroTotalColunas;
    if (colunas < 0 || colunas > query.FieldCount()) {
        throw std::runtime_error(
            QStringLiteral("O número de colunas (%1) excede os %2 campos da consulta.")
                .arg(numeroTotalColunas)
                .arg(query.FieldCount())
                .toStdString());
    }
    xlsx::Workbook livro(caminho);
    xlsx::Worksheet& folha = livro.AddWorksheet();
    std::vector<double> larguras(static_cast<std::size_t>(colunas), kLarguraPadrao);
    query.First();
    // j is both the record's number and its row, as row 0 belongs to the header. Without records
    // the loop never runs and the sheet stays without a header.
    for (int j = 1; !query.Eof(); ++j) {
        // The header goes in with the first record (rows are streamed in order, so the whole
        // header row is written before the record's values).
        for (int i = 0; j == 1 && i < colunas; ++i) {
            const QString titulo = query.Fields(i).DisplayLabel();
            double& largura = larguras[static_cast<std::size_t>(i)];
            // Widths grow only when a text is longer than the current width. A 9-character title
            // exceeds 8.43 and gives 12; a 20-character value then gives 30, and a later one of 25
            // changes nothing.
            if (largura < titulo.size()) {
                largura = titulo.size() + 3;
            }
            folha.WriteText(0, i, titulo);
        }
        for (int i = 0; i < colunas; ++i) {
            db::TField& campo = query.Fields(i);
            double& largura = larguras[static_cast<std::size_t>(i)];
            const QString texto = campo.AsString();
            if (!campo.IsNull() && largura < texto.size()) {
                largura = texto.size() + 10;
            }
            double valor = 0;
            // The order decides the type: a text readable as a number becomes a number even if it
            // would also pass as a date, and even when the field is a string.
            if (db::TryStrToFloat(texto, valor)) {
                folha.WriteNumber(j, i, valor);
            } else if (db::TryStrToDateTime(texto, valor)) {
                folha.WriteDateTime(j, i, valor);
            } else {
                folha.WriteText(j, i, texto);
            }
        }
        query.Next();
    }
    // The final widths are known only after the last record, so they are set here, before Close.
    // Exact comparison works because an untouched entry still holds the very same constant.
    for (int i = 0; i < colunas; ++i) {
        if (larguras[static_cast<std::size_t>(i)] != kLarguraPadrao) {
            folha.SetColumnWidth(i, larguras[static_cast<std::size_t>(i)]);
        }
    }
    livro.Close();
}

std::vector<ColunaCsv> LeColunasCsv(const QString& pJsonArrayStr) {
    QJsonParseError erro{};
    const QJsonDocument documento = QJsonDocument::fromJson(pJsonArrayStr.toUtf8(), &erro);
    // Valid JSON that is not an array, such as {}, is refused as well, without a parser message to
    // append. Passing both arguments in one arg call keeps a "%2" inside the quoted input from
    // being replaced.
    if (erro.error != QJsonParseError::NoError || !documento.isArray()) {
        throw db::EConvertError(
            QStringLiteral("'%1' não é uma lista JSON válida%2")
                .arg(pJsonArrayStr.left(80), erro.error != QJsonParseError::NoError
                                                 ? QStringLiteral(": ") + erro.errorString()
                                                 : QString())
                .toStdString());
    }
    std::vector<ColunaCsv> colunas;
    const QJsonArray lista = documento.array();
    for (int i = 0; i < lista.size(); ++i) {
        const QJsonObject elemento = lista.at(i).toObject();
        const QJsonValue campo = elemento.value(QStringLiteral("campo"));
        const QJsonValue descricao = elemento.value(QStringLiteral("descricao"));
        // toObject gives an empty object for anything else, so the values can be fetched before
        // this check. The message counts elements from 1. An empty list passes and yields no
        // columns.
        if (!lista.at(i).isObject() || !campo.isString() || !descricao.isString()) {
            throw std::runtime_error(
                QStringLiteral(
                    "O elemento %1 da lista de colunas não tem \"campo\" e \"descricao\".")
                    .arg(i + 1)
                    .toStdString());
        }
        colunas.push_back({campo.toString(), descricao.toString()});
    }
    return colunas;
}

void GravaCsv(db::TQuery& query, const std::vector<ColunaCsv>& colunas, const QString& caminho) {
    std::vector<db::TField*> campos;
    QString cabecalho;
    // Field names must match exactly, including case. A column without a matching field is left
    // out of both the header and the rows, so the two stay aligned; the order is that of the list,
    // and a field listed twice is written twice.
    for (const ColunaCsv& coluna : colunas) {
        for (int i = 0; i < query.FieldCount(); ++i) {
            if (query.Fields(i).FieldName() == coluna.campo) {
                campos.push_back(&query.Fields(i));
                cabecalho += coluna.descricao + QLatin1Char(';');
                break;
            }
        }
    }
    files::ReplacementFile destino(caminho);
    QFile arquivo;
    // The descriptor belongs to destino; DontCloseHandle keeps it open when arquivo is closed, so
    // Commit can still work with it.
    if (!arquivo.open(destino.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        throw std::runtime_error(arquivo.errorString().toStdString());
    }
    const auto gravaLinha = [&arquivo](const QString& linha) {
        const QByteArray bytes = linha.toUtf8() + "\r\n";
        // A short write counts as a failure, so a full disk does not pass unnoticed.
        if (arquivo.write(bytes) != bytes.size()) {
            throw std::runtime_error(arquivo.errorString().toStdString());
        }
    };
    // The UTF-8 byte order mark, which lets spreadsheet programs recognise the encoding. It has to
    // precede the header.
    if (arquivo.write("\xEF\xBB\xBF", 3) != 3) {
        throw std::runtime_error(arquivo.errorString().toStdString());
    }
    gravaLinha(cabecalho);
    QString linha;
    // Reading starts at the query's current record, with no First() here, so the caller decides
    // where the export begins.
    for (; !query.Eof(); query.Next()) {
        linha.clear();
        for (db::TField* campo : campos) {
            // Separators are removed from the value so that it cannot shift the columns after it:
            // "a;b" is written as "ab". Each value, the last included, is followed by a semicolon,
            // as in the header.
            const QString valor = campo->AsString().remove(QLatin1Char(';'));
            linha += campo->DataType() == db::FieldType::String ? files::SafeCsvText(valor) : valor;
            linha += QLatin1Char(';');
        }
        gravaLinha(linha);
    }
    // Buffered bytes can still fail here or on closing, so both are checked before Commit; any
    // earlier exception leaves the function without committing.
    if (!arquivo.flush()) {
        throw std::runtime_error(arquivo.errorString().toStdString());
    }
    arquivo.close();
    if (arquivo.error() != QFileDevice::NoError) {
        throw std::runtime_error(arquivo.errorString().toStdString());
    }
    destino.Commit();
}

void GravaPdf(report::Report& relatorio, const QString& caminho) {
    // The report keeps these settings after the call, so a caller that wants the dialog or another
    // device again has to set them.
    relatorio.setDeviceType(report::DeviceType::PDFFile);
    relatorio.setShowPrintDialog(false);
    relatorio.setTextFileName(caminho);
    // The PDF device opens the target before the pages are produced and puts the file in place
    // only when every byte was written.
    relatorio.print();
}

std::vector<QStringList> ComandosAbrirPlanilha(const QString& arquivo) {
    // The environment variable comes before the configuration file. One holding only spaces skips
    // the file yet counts as unset below, so the defaults apply.
    QString configurado = qEnvironmentVariable("QUIRA_SPREADSHEET_OPENER");
    if (configurado.isEmpty()) {
        try {
            configurado =
                config::readValue(config::configFilePath(), QStringLiteral("spreadsheet_opener"))
                    .value_or(QString());
        } catch (const std::exception&) {
            // An unreadable or unsafe configuration file gives no opener; the defaults apply.
        }
    }
    if (!configurado.trimmed().isEmpty()) {
        // The file is appended after splitting, so a path with spaces stays one argument: "soffice
        // --calc" becomes soffice, --calc and the file. A configured command is the only
        // candidate, without the defaults as fallback.
        return {QProcess::splitCommand(configurado) << arquivo};
    }
    return {{QStringLiteral("xdg-open"), arquivo},
            {QStringLiteral("soffice"), QStringLiteral("--calc"), arquivo}};
}

bool AbrePlanilha(const QString& arquivo) {
    // Each command is copied because takeFirst removes the program, leaving only its arguments. A
    // program that is missing or does not start passes the turn to the next; true means that one
    // was started, not that it opened the file.
    for (QStringList comando : ComandosAbrirPlanilha(arquivo)) {
        const QString programa = comando.takeFirst();
        if (QStandardPaths::findExecutable(programa).isEmpty()) {
            continue;
        }
        if (QProcess::startDetached(programa, comando)) {
            return true;
        }
    }
    return false;
}

} // namespace exportacao
