/*
 * Writes workbooks through xlsx::Workbook and reads the files back with LePlanilha, so the checks
 * rest on what was stored and not on what the writer remembers. Sheets and formats come from the
 * book, rows are written from top to bottom, and Close puts the finished file at the target path.
 * The failure tests place a small "good" file there first and expect it unchanged, with nothing
 * left beside it, when a write is refused, the book is abandoned or the disk is full. Errors are
 * expected as XlsxError with a readable message.
 */
#include "platform/xlsx/Workbook.h"

#include "platform/xlsx/XlsxError.h"
#include "tests/support/LimiteTamanhoArquivo.h"
#include "tests/support/PlanilhaLida.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using testsupport::LePlanilha;

namespace {

using testsupport::bytesOf;
using testsupport::filesIn;
using testsupport::writeBytes;

} // namespace

TEST(Workbook, CellsReadBackWithTheirTypesFormatsAndSheetOrder) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("livro.xlsx"));
    {
        // The inner block ends the book's life before the file is read back.
        xlsx::Workbook book(path);
        xlsx::Worksheet& sheet = book.AddWorksheet(QStringLiteral("Relatório"));
        // A sheet added without a name is called after its position, here Sheet2, although the
        // first one has a name of its own.
        book.AddWorksheet();
        sheet.SetColumnWidth(0, 13);
        sheet.WriteText(0, 0, QStringLiteral("Ação"));
        sheet.WriteNumber(0, 1, 1234.5);
        sheet.WriteDateTime(1, 0, 45356);    // 05/03/2024
        sheet.WriteDateTime(1, 1, 45356.75); // 05/03/2024 18:00
        sheet.WriteDateTime(1, 2, 0.5);      // 12:00
        // A cell without a value still carries its format, which the check on A3 relies on.
        sheet.WriteBlank(2, 0, book.BuiltinFormat(14));
        book.Close();
    }
    const auto read = LePlanilha(path);
    EXPECT_EQ(read.nomes(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
    const auto& cells = read.folhas[0].celulas;
    EXPECT_EQ(cells["A1"].tipo, "s");
    EXPECT_EQ(cells["A1"].valor.toString(), QStringLiteral("Ação"));
    EXPECT_EQ(cells["B1"].tipo, "n");
    EXPECT_DOUBLE_EQ(cells["B1"].valor.toDouble(), 1234.5);
    // Dates are stored as day numbers; the date type and the text 2024-03-05 come from the cell's
    // format.
    EXPECT_EQ(cells["A2"].tipo, "d");
    EXPECT_EQ(cells["A2"].valor.toString(), "2024-03-05T00:00:00");
    EXPECT_EQ(cells["A2"].formato, "mm-dd-yy");
    EXPECT_EQ(cells["B2"].valor.toString(), "2024-03-05T18:00:00");
    EXPECT_EQ(cells["B2"].formato, "m/d/yy h:mm");
    EXPECT_EQ(cells["C2"].formato, "h:mm");
    EXPECT_TRUE(cells["A3"].valor.isNull());
    EXPECT_EQ(cells["A3"].formato, "mm-dd-yy");
    // The file stores the width with padding: 13 characters of 7 pixels plus 5 give 96/7, which
    // cut down to steps of 1/256 is 3510/256 = 13.7109375.
    EXPECT_DOUBLE_EQ(read.folhas[0].larguras.value("A"), 13.0 + 0.7109375);
    EXPECT_TRUE(read.folhas[1].celulas.isEmpty());
    // The target is the only file in the folder, so no temporary file has been left behind.
    EXPECT_EQ(filesIn(dir.path()), "livro.xlsx");
}

// A report sheet: a bold heading row kept in view with filter buttons, detail rows folded one
// level under their sum row, amounts in a custom format.
TEST(Workbook, FormatsOutlineLevelsAutofilterAndFrozenPanesReadBack) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("grupos.xlsx"));
    {
        xlsx::Workbook book(path);
        xlsx::Worksheet& sheet = book.AddWorksheet(QStringLiteral("Relatório"));
        // An empty number format with bold changes only the font; A1 reads back as General.
        lxw_format* bold = book.Format(QString(), true);
        lxw_format* amount = book.Format(QStringLiteral("#,##0.00"));
        lxw_format* boldAmount = book.Format(QStringLiteral("#,##0.00"), true);
        sheet.WriteText(0, 0, QStringLiteral("Cliente"), bold);
        sheet.WriteText(0, 1, QStringLiteral("Valor"), bold);
        // One row and no column stay in view, so the first cell that scrolls is A2.
        sheet.FreezePanes(1, 0);
        for (int row = 1; row <= 2; ++row) {
            // The level is set before the row's cells, while the row can still be changed.
            sheet.SetRowLevel(row, 1);
            sheet.WriteText(row, 0, QStringLiteral("Alfa"));
            sheet.WriteNumber(row, 1, 10.5 * row, amount);
        }
        sheet.SetRowLevel(3, 0);
        sheet.WriteText(3, 0, QStringLiteral("SubTotal"), bold);
        // The sum of the two detail rows: 10.5 + 21.
        sheet.WriteNumber(3, 1, 31.5, boldAmount);
        sheet.SetAutoFilter(0, 0, 3, 1);
        // Asking again for the same number format and weight returns the same object, so callers
        // may ask for each cell without piling up formats in the file.
        EXPECT_EQ(book.Format(QStringLiteral("#,##0.00")), amount);
        book.Close();
    }
    const testsupport::FolhaLida sheet = LePlanilha(path).folhas.at(0);
    EXPECT_EQ(sheet.congelada, QStringLiteral("A2"));
    EXPECT_EQ(sheet.filtro, QStringLiteral("A1:B4"));
    // The reader counts rows from 1: indexes 1 and 2 become 2 and 3. The sum row at level 0 has no
    // entry.
    EXPECT_EQ(sheet.niveis, (QMap<int, int>{{2, 1}, {3, 1}}));
    EXPECT_TRUE(sheet.celulas["A1"].negrito);
    EXPECT_EQ(sheet.celulas["A1"].formato, QStringLiteral("General"));
    EXPECT_FALSE(sheet.celulas["A2"].negrito);
    EXPECT_EQ(sheet.celulas["B2"].formato, QStringLiteral("#,##0.00"));
    EXPECT_FALSE(sheet.celulas["B2"].negrito);
    EXPECT_TRUE(sheet.celulas["B4"].negrito);
    EXPECT_EQ(sheet.celulas["B4"].formato, QStringLiteral("#,##0.00"));
    EXPECT_DOUBLE_EQ(sheet.celulas["B4"].valor.toDouble(), 31.5);
}

// A sheet without panes or filter reads back without them.
TEST(Workbook, PlainSheetHasNoPanesFilterOrLevels) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("simples.xlsx"));
    {
        xlsx::Workbook book(path);
        book.AddWorksheet(QStringLiteral("A")).WriteNumber(0, 0, 1);
        book.Close();
    }
    const testsupport::FolhaLida sheet = LePlanilha(path).folhas.at(0);
    EXPECT_TRUE(sheet.congelada.isEmpty());
    EXPECT_TRUE(sheet.filtro.isEmpty());
    EXPECT_TRUE(sheet.niveis.isEmpty());
}

// Each case breaks one limit: outline levels end at 7, a sheet has 16384 columns, and indexes are
// not negative. The message must name the sheet, since a report may fill several.
TEST(Workbook, RefusedOutlinesFiltersAndPanesThrowWithTheSheet) {
    testsupport::TempDir dir;
    xlsx::Workbook book(dir.file(QStringLiteral("recusa.xlsx")));
    xlsx::Worksheet& sheet = book.AddWorksheet(QStringLiteral("Grupos"));
    // Makes row 4 the current one, which puts row 2 behind it for the third case while row 5 is
    // still ahead.
    sheet.WriteNumber(4, 0, 1);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"level above the highest", [&] { sheet.SetRowLevel(5, 8); }},
        {"negative level", [&] { sheet.SetRowLevel(5, -1); }},
        // Constant memory: a row behind the current one cannot be changed any more.
        {"level of a row already written", [&] { sheet.SetRowLevel(2, 1); }},
        {"filter past the last column", [&] { sheet.SetAutoFilter(0, 0, 4, 20000); }},
        {"panes before the first row", [&] { sheet.FreezePanes(-1, 0); }},
        {"panes past the last column", [&] { sheet.FreezePanes(1, 20000); }},
    };
    for (const auto& [name, call] : cases) {
        try {
            call();
            ADD_FAILURE() << name << ": no failure";
        } catch (const xlsx::XlsxError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Planilha Grupos")))
                << name << ": " << e.what();
        }
    }
}

// Rows that only carry an outline level, and a sheet without rows, are complete as written.
TEST(Workbook, RowsWithoutCellsAndEmptySheetsCloseCleanly) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("vazio.xlsx"));
    {
        xlsx::Workbook book(path);
        xlsx::Worksheet& sheet = book.AddWorksheet(QStringLiteral("Níveis"));
        sheet.WriteNumber(0, 0, 1);
        sheet.SetRowLevel(1, 1);
        sheet.SetRowLevel(2, 2);
        book.AddWorksheet(QStringLiteral("Vazia"));
        // Levels on rows 1 and 2 are the last thing written to the first sheet, so Close has to
        // finish rows that never received a cell.
        EXPECT_NO_THROW(book.Close());
    }
    const auto read = LePlanilha(path);
    EXPECT_EQ(read.folhas.at(0).niveis, (QMap<int, int>{{2, 1}, {3, 2}}));
}

TEST(Workbook, DateFormatFollowsTheDayAndTimeParts) {
    struct Case {
        double days;
        int format;
    } cases[] = {{45356, 14}, {0, 14}, {0.25, 20}, {45356.25, 22}, {-1.5, 22}, {-0.5, 20}};
    for (const Case& c : cases) {
        EXPECT_EQ(xlsx::Worksheet::DateFormatFor(c.days), c.format) << c.days;
    }
}

TEST(Workbook, RefusedWritesThrowWithTheCellAndLeaveTheTargetAlone) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("bom.xlsx"));
    writeBytes(path, "good");
    {
        xlsx::Workbook book(path);
        xlsx::Worksheet& sheet = book.AddWorksheet(QStringLiteral("A"));
        // Row 5 is now current. The refused calls below use rows 6 and 7 where the position is
        // fine, so that only the column or the length can be the reason.
        sheet.WriteNumber(5, 0, 1);
        // Constant memory: a row behind the current one cannot be written any more.
        EXPECT_THROW(sheet.WriteNumber(2, 0, 1), xlsx::XlsxError);
        EXPECT_THROW(sheet.WriteText(6, 20000, QStringLiteral("x")), xlsx::XlsxError);
        // A cell holds at most 32767 characters; a longer text is refused and not cut short.
        EXPECT_THROW(sheet.WriteText(7, 0, QString(40000, QLatin1Char('x'))), xlsx::XlsxError);
        // Destroyed without Close: an abandoned export.
    }
    // The target is touched only by a successful Close, so a book destroyed earlier leaves the old
    // file whole and removes its own temporaries.
    EXPECT_EQ(bytesOf(path), "good");
    EXPECT_EQ(filesIn(dir.path()), "bom.xlsx");
}

// A slash is not allowed in a sheet name, and 40 letters exceed the limit of 31.
TEST(Workbook, InvalidSheetNameIsRefused) {
    testsupport::TempDir dir;
    xlsx::Workbook book(dir.file(QStringLiteral("x.xlsx")));
    EXPECT_THROW(book.AddWorksheet(QStringLiteral("a/b")), xlsx::XlsxError);
    EXPECT_THROW(book.AddWorksheet(QString(40, QLatin1Char('n'))), xlsx::XlsxError);
}

TEST(Workbook, FullDiskFailsTheCloseAndKeepsTheGoodFile) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("cheio.xlsx"));
    writeBytes(path, "good");
    xlsx::Workbook book(path);
    xlsx::Worksheet& sheet = book.AddWorksheet(QStringLiteral("Relatório"));
    // Texts that differ from row to row pack badly, so the finished file is sure to need more than
    // the 4096 bytes allowed below.
    for (int row = 0; row < 2000; ++row) {
        sheet.WriteText(
            row, 0,
            QStringLiteral("linha %1 com texto que não se repete %2").arg(row).arg(row * 7919));
        sheet.WriteNumber(row, 1, row * 1.25);
    }
    {
        // The limit holds for this block only: the rows were written without it, and the checks
        // afterwards run without it too.
        testsupport::LimiteTamanhoArquivo limite(4096);
        EXPECT_THROW(book.Close(), xlsx::XlsxError);
    }
    EXPECT_EQ(bytesOf(path), "good");
    EXPECT_EQ(filesIn(dir.path()), "cheio.xlsx");
}

// Rows that compress well: the kit's own temporary files reach the limit long before the
// packed workbook would.
TEST(Workbook, FullDiskWhileRowsAreStreamedIsNotReportedAsSuccess) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("repetido.xlsx"));
    writeBytes(path, "good");
    {
        // Set before the book is opened, so that it also covers the files the rows are streamed
        // to.
        testsupport::LimiteTamanhoArquivo limite(64 * 1024);
        xlsx::Workbook book(path);
        xlsx::Worksheet& sheet = book.AddWorksheet(QStringLiteral("Relatório"));
        // The loop stands outside the try block: writes that meet the limit are not expected to
        // throw, and Close has to report the loss.
        for (int row = 0; row < 20000; ++row) {
            sheet.WriteText(row, 0, QStringLiteral("a mesma linha de texto"));
            sheet.WriteNumber(row, 1, 1);
        }
        try {
            book.Close();
            ADD_FAILURE() << "no failure";
        } catch (const xlsx::XlsxError& e) {
            // The message names the sheet whose rows were lost.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Relatório")))
                << e.what();
        }
    }
    EXPECT_EQ(bytesOf(path), "good");
    EXPECT_EQ(filesIn(dir.path()), "repetido.xlsx");
}

// The kit's failures read in one encoding: accented words arrive as written.
TEST(Workbook, FailureMessagesKeepTheirAccents) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::function<void(xlsx::Workbook&)> fail;
        const char* words;
    };
    const Case cases[] = {
        {"sheet name", [](xlsx::Workbook& book) { book.AddWorksheet(QStringLiteral("a/b")); },
         "nome de planilha inválido"},
        {"full disk",
         [](xlsx::Workbook& book) {
             xlsx::Worksheet& sheet = book.AddWorksheet(QStringLiteral("Relatório"));
             for (int row = 0; row < 2000; ++row) {
                 sheet.WriteText(row, 0,
                                 QStringLiteral("linha %1 única %2").arg(row).arg(row * 7919));
             }
             // Set after the rows, so that packing in Close is the step that fails.
             testsupport::LimiteTamanhoArquivo limite(4096);
             book.Close();
         },
         "gravação"},
    };
    for (const Case& c : cases) {
        // Rows kept in memory: the full disk is met while the kit packs the file.
        xlsx::Workbook book(dir.file(QStringLiteral("acentos.xlsx")), {false});
        try {
            c.fail(book);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const xlsx::XlsxError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.words))) << e.what();
            // In UTF-8 the letters á, ç and ã each start with the byte C3. Read as Latin-1 that
            // byte turns into a character of its own, so finding it shows the text was converted
            // with the wrong encoding.
            EXPECT_FALSE(message.contains(QChar(0xC3))) << "UTF-8 read as Latin-1: " << e.what();
        }
    }
}

// Closing frees the kit's workbook, its sheets and its formats: every later call is refused
// with a message instead of writing through freed memory, and the written file stays as it is.
TEST(Workbook, CallsAfterCloseAreRefusedAndLeaveTheFileAlone) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("fechado.xlsx"));
    xlsx::Workbook book(path);
    xlsx::Worksheet& sheet = book.AddWorksheet(QStringLiteral("Dados"));
    // Asked for before Close so that the first Format call below repeats a known format. That one
    // must be refused as well, because the remembered pointer belongs to the closed book.
    lxw_format* money = book.Format(QStringLiteral("#,##0.00"));
    sheet.WriteNumber(0, 0, 6518.67, money);
    book.Close();
    // Taken after Close, as the state that none of the refused calls may alter.
    const QByteArray written = bytesOf(path);

    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"AddWorksheet", [&] { book.AddWorksheet(QStringLiteral("Outra")); }},
        {"Format (já usado)", [&] { book.Format(QStringLiteral("#,##0.00")); }},
        {"Format (novo)", [&] { book.Format(QStringLiteral("0.000")); }},
        {"BuiltinFormat", [&] { book.BuiltinFormat(14); }},
        {"WriteText", [&] { sheet.WriteText(1, 0, QStringLiteral("x")); }},
        {"WriteNumber", [&] { sheet.WriteNumber(1, 0, 1.0); }},
        {"WriteDateTime", [&] { sheet.WriteDateTime(1, 0, 45356); }},
        {"WriteBlank", [&] { sheet.WriteBlank(1, 0); }},
        {"SetColumnWidth", [&] { sheet.SetColumnWidth(0, 10); }},
        {"SetRowLevel", [&] { sheet.SetRowLevel(1, 1); }},
        {"SetAutoFilter", [&] { sheet.SetAutoFilter(0, 0, 1, 1); }},
        {"FreezePanes", [&] { sheet.FreezePanes(1, 0); }},
        {"Close", [&] { book.Close(); }},
    };
    // The sheet reference is still used here: the Worksheet object outlives Close and answers with
    // the error itself. A second Close is refused in the same way and does not count as a harmless
    // repetition.
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const xlsx::XlsxError& e) {
            EXPECT_NE(std::string(e.what()).find("já fechada"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(bytesOf(path), written);
}
