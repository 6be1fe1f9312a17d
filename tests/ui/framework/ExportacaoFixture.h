#pragma once
// Fixture of the export tests: a query of titles over the scripted driver (a text, an integer,
// a float, a date, a date and time, a time of day, a currency; nulls in the third row), an
// empty query, a one-page report, Brazilian format settings, answered message boxes, and an
// opener that records its call instead of starting a program.
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/toolkit/TMessageService.h"
#include "tests/platform/db/FakeConnection.h"
#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace exportacaotest {

using testsupport::bytesOf;
using testsupport::filesIn;
using testsupport::writeBytes;

class ExportacaoFixture : public ::testing::Test {
protected:
    ExportacaoFixture();
    ~ExportacaoFixture() override;

    // Opens the titles query (5 rows) or the empty one.
    db::TQuery& titulos();
    db::TQuery& vazia();

    // The next message boxes are answered with these results, in order; without any left, a
    // box is answered with its first button.
    void responde(std::initializer_list<int> results) { answers.insert(answers.end(), results); }
    const std::vector<toolkit::TMessageRecord>& messages() const {
        return toolkit::TMessageService::instance().messages();
    }
    // The opener's recorded arguments (the file it was given), or empty when it did not run.
    QString openerCall() const { return QString::fromUtf8(bytesOf(openerLog)).trimmed(); }

    std::unique_ptr<report::Report> relatorio();

    db::FormatSettingsGuard pin{db::FormatSettings::brazilian()};
    testsupport::TempDir dir;
    testsupport::FakeConnection connection;
    db::TDatabase database{"Data_Base"};
    db::TQuery query{"data_base"};
    std::deque<int> answers;
    QString openerLog;
    std::unique_ptr<report::MemoryDataSource> source;
};

} // namespace exportacaotest
