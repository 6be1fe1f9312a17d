/*
 * Checks reading one named part out of an xlsx package, which is a zip archive. The fixture writes
 * a real workbook through xlsx::Workbook, and partOf joins the pieces the reader hands over into
 * one byte array. The tests read whole parts back, then damage copies of the same package and
 * expect an XlsxError whose text names the cause and the file.
 */
#include "platform/xlsx/PackagePart.h"

#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsxError.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using testsupport::bytesOf;
using testsupport::writeBytes;

// The reader delivers a part piece by piece through the callback; appending them in order of
// arrival rebuilds it. An error leaves as an exception, so no partial bytes are returned.
QByteArray partOf(const QString& package, const QString& part) {
    QByteArray bytes;
    xlsx::PackagePart::Read(package, part, [&](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}

class PackagePartTest : public testing::Test {
protected:
    void SetUp() override {
        xlsx::Workbook book(path_);
        xlsx::Worksheet& sheet = book.AddWorksheet(QStringLiteral("Dados"));
        // Multiplying by 7919 gives each row a different text, which keeps the packed sheet from
        // shrinking to almost nothing.
        for (int row = 0; row < 3000; ++row) {
            sheet.WriteText(row, 0, QStringLiteral("linha %1").arg(row * 7919));
        }
        book.Close();
    }

    // Declared before path_, whose initialiser already uses it.
    testsupport::TempDir dir_;
    QString path_ = dir_.file(QStringLiteral("pacote.xlsx"));
};

} // namespace

TEST_F(PackagePartTest, PartsReadWhole) {
    const QByteArray sheet = partOf(path_, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.startsWith("<?xml"));
    EXPECT_TRUE(sheet.trimmed().endsWith("</worksheet>"));
    // Row numbers in the sheet count from 1, so index 2999 is written as row 3000: the end of the
    // part arrived too.
    EXPECT_TRUE(sheet.contains("<row r=\"3000\""));
    EXPECT_TRUE(partOf(path_, QStringLiteral("[Content_Types].xml")).contains("sheet1.xml"));
}

TEST_F(PackagePartTest, MissingPartsAndDamagedPackagesAreErrors) {
    const QByteArray good = bytesOf(path_);
    const QByteArray name = "xl/worksheets/sheet1.xml";
    // The first occurrence of the name is the part's local header; its data follows.
    const qsizetype data = good.indexOf(name) + name.size();
    QByteArray flipped = good;
    // XOR with a non-zero value is certain to change the byte, and the sizes and names around it
    // stay intact, so only the data is wrong.
    flipped[data + 200] = char(flipped[data + 200] ^ 0x5a);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString part;
        const char* words;
    } cases[] = {
        {"missing part", good, QStringLiteral("xl/worksheets/sheet9.xml"), "não tem a parte"},
        {"damaged data", flipped, QString::fromLatin1(name), "danificada"},
        {"not a zip", QByteArray(4000, 'x'), QString::fromLatin1(name), "não é um pacote zip"},
        {"cut short", good.left(good.size() / 2), QString::fromLatin1(name), "não é um pacote zip"},
    };
    // A zip's directory stands at its end, so the half-length copy is refused as no package at
    // all, like the plain bytes.
    for (const Case& c : cases) {
        const QString path = dir_.file(QStringLiteral("caso.xlsx"));
        writeBytes(path, c.bytes);
        try {
            partOf(path, c.part);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const xlsx::XlsxError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.words))) << c.name << ": " << e.what();
            EXPECT_TRUE(message.contains(path)) << c.name << ": " << e.what();
        }
    }
}

TEST_F(PackagePartTest, UnreadableFileIsAnError) {
    EXPECT_THROW(partOf(dir_.file(QStringLiteral("nada.xlsx")), QStringLiteral("x")),
                 xlsx::XlsxError);
}
