/*
 * Gives each export test a scripted connection, a recording opener script and a message service
 * that answers by itself. Results are found by SQL text: the constructor registers them under two
 * constants, and titulos() and vazia() open the query with the same constants. The message service
 * and QUIRA_SPREADSHEET_OPENER belong to the whole process, so the destructor resets the one and
 * removes the other. A report from relatorio() reads rows that the fixture owns and must not
 * outlive it.
 */
#include "ExportacaoFixture.h"

#include <QDir>
#include <QFile>
#include <QTime>

namespace exportacaotest {

using db::FieldType;
using db::Variant;
using testsupport::column;

namespace {

const QString kTitulos = QStringLiteral("select titulos");
const QString kVazia = QStringLiteral("select vazia");

} // namespace

ExportacaoFixture::ExportacaoFixture() {
    database.SetHandle(&connection);
    testsupport::FakeResult titles;
    titles.columns = {
        column("NOME", FieldType::String),      column("CODIGO", FieldType::Integer),
        column("VALOR", FieldType::Float),      column("VENCIMENTO", FieldType::DateTime),
        column("EMISSAO", FieldType::DateTime), column("HORA", FieldType::DateTime),
        column("SALDO", FieldType::Currency)};
    const auto at = [](int y, int m, int d, int h = 0, int n = 0) {
        return Variant::dateTime(QDateTime(QDate(y, m, d), QTime(h, n)));
    };
    // Times of day are fractions of a day: 0.75 is 18:00 and 0.125 is 03:00. The first text
    // contains the semicolon that the CSV export uses as separator.
    titles.rows = {
        {Variant::text("Ana;Maria"), Variant::integer(10), Variant::number(1234.5), at(2024, 3, 5),
         at(2024, 3, 5, 18, 30), Variant::dateTime(0.75), Variant::currency(7.25)},
        {Variant::text("Bruno"), Variant::integer(-3), Variant::number(-0.25), at(2024, 12, 31),
         at(2023, 1, 2, 8, 0), Variant::dateTime(0.5), Variant::currency(0)},
        {Variant(), Variant(), Variant(), Variant(), Variant(), Variant(), Variant()},
        {Variant::text("Çé ü"), Variant::integer(4), Variant::number(4), at(2025, 1, 1),
         at(2025, 1, 1), Variant::dateTime(0.25), Variant::currency(1)},
        {Variant::text("Eva"), Variant::integer(5), Variant::number(5.5), at(2025, 2, 2),
         at(2025, 2, 2, 1, 2), Variant::dateTime(0.125), Variant::currency(2)},
    };
    connection.script(kTitulos, titles);
    testsupport::FakeResult empty;
    // The same columns without rows, so exports can still match titles to fields.
    empty.columns = titles.columns;
    connection.script(kVazia, empty);

    openerLog = dir.file(QStringLiteral("abriu.log"));
    const QString opener = dir.file(QStringLiteral("abre.sh"));
    // The script writes its arguments to the log, one per line. arg() replaces only %1, so the %s
    // meant for printf survives.
    writeBytes(opener,
               QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(openerLog).toUtf8());
    // Without the execute right the script could not be started as a program.
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("QUIRA_SPREADSHEET_OPENER", QFile::encodeName(opener));

    auto& service = toolkit::TMessageService::instance();
    service.reset();
    // The lambda reads this fixture's answers, so a box may only be answered while the fixture is
    // alive.
    service.setResponder([this](const toolkit::TMessageRecord&) {
        if (answers.empty()) {
            return int(toolkit::mrOk);
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

ExportacaoFixture::~ExportacaoFixture() {
    toolkit::TMessageService::instance().reset();
    qunsetenv("QUIRA_SPREADSHEET_OPENER");
}

db::TQuery& ExportacaoFixture::titulos() {
    query.SQL().SetText(kTitulos);
    query.Open();
    return query;
}

db::TQuery& ExportacaoFixture::vazia() {
    query.SQL().SetText(kVazia);
    query.Open();
    return query;
}

// The report gets a plain pointer to source. Calling this again replaces source, so an earlier
// report must not be used after that.
std::unique_ptr<report::Report> ExportacaoFixture::relatorio() {
    source = std::make_unique<report::MemoryDataSource>(
        std::vector<report::MemoryDataSource::Column>{{"NOME", FieldType::String}});
    for (const char* name : {"Primeira linha", "Segunda linha"}) {
        source->addRow({Variant::text(name)});
    }
    report::Layout layout;
    layout.name = QStringLiteral("ppRelatorio");
    layout.page = report::PageSetup::a4(false, 10, 10, 10, 10);
    layout.pipeline = QStringLiteral("BDERelatorio");
    layout.pageHeader.height = 10;
    layout.pageHeader.add(report::Component::label("lbTitulo", "Títulos Receber", {0, 0, 100, 8},
                                                   report::ReportFont::arial(14, true)));
    layout.detail.height = 6;
    layout.detail.add(
        report::Component::dbText("dbNome", "NOME", {0, 0, 100, 5}, report::ReportFont::arial(10)));
    auto result = std::make_unique<report::Report>(layout);
    // The name must be the one set in layout.pipeline, which ties the layout to its data.
    result->setPipeline(QStringLiteral("BDERelatorio"), source.get(), false);
    return result;
}

} // namespace exportacaotest
