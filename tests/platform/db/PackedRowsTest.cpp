// Rows packed into blocks of bytes: every kind of value comes back as it went in.
#include "platform/db/PackedRows.h"

#include <gtest/gtest.h>

namespace {

using namespace db;

// Builds a row that varies with the number, so a row fetched from the wrong index is noticed. The
// integer lies beyond 32 bits, the empty text stands apart from the null value in the first
// column, and the blob gives its length because it starts with a zero byte.
std::vector<Variant> amostra(int i) {
    return {Variant(),
            Variant::integer(-(qint64(1) << 40) + i),
            Variant::number(0.1 * i),
            Variant::currency(-1234567.89),
            Variant::dateTime(46000.5 + i),
            Variant::text(QStringLiteral("Cliente n\u00ba %1 \u00e7\u00e3o").arg(i)),
            Variant::text(QString()),
            Variant::boolean(i % 2 == 0),
            Variant::blob(QByteArray("\0\1\2", 3))};
}

// Compares a row read back with the expected one from column `desde` on; `desde` must not exceed
// the expected size, since the subtraction is unsigned.
void confere(const std::vector<Variant>& lido, const std::vector<Variant>& esperado,
             std::size_t desde = 0) {
    ASSERT_EQ(lido.size(), esperado.size() - desde);
    for (std::size_t c = 0; c < lido.size(); ++c) {
        // The kind is checked on its own, so a value that comes back under another kind is
        // reported as such.
        EXPECT_EQ(lido[c].kind(), esperado[c + desde].kind()) << "column " << c;
        EXPECT_TRUE(lido[c] == esperado[c + desde]) << "column " << c;
    }
}

TEST(PackedRowsTest, EveryKindComesBackAcrossBlocksInAnyOrder) {
    PackedRows linhas;
    // Enough rows for several blocks, and one row longer than a block.
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(linhas.append(amostra(i)), i);
    }
    const std::vector<Variant> longa{Variant::text(QString(700000, QChar(u'x'))),
                                     Variant::integer(7)};
    // Takes index n, so the ordinary row appended next lands at n + 1 and shows that storage goes
    // on properly after an oversized one.
    linhas.append(longa);
    linhas.append(amostra(n));
    ASSERT_EQ(linhas.size(), n + 2);
    EXPECT_GT(linhas.bytes(), std::size_t(1) << 20);
    for (int i : {n - 1, 0, 4711, n / 2, 1}) {
        confere(linhas.row(i), amostra(i));
    }
    confere(linhas.row(n), longa);
    confere(linhas.row(n + 1), amostra(n));
    EXPECT_THROW(linhas.row(n + 2), std::out_of_range);
    linhas.clear();
    EXPECT_TRUE(linhas.empty());
    EXPECT_EQ(linhas.bytes(), 0u);
}

TEST(PackedRowsTest, LeadingColumnsCanBeLeftOut) {
    PackedRows linhas;
    // Leaves out the null and the integer, so the stored row has seven columns and starts with the
    // number 0.1 * 3.
    linhas.append(amostra(3), 2);
    linhas.append({}, 0);
    linhas.append(amostra(4), 99); // past the end: an empty row
    confere(linhas.row(0), amostra(3), 2);
    EXPECT_TRUE(linhas.row(1).empty());
    EXPECT_TRUE(linhas.row(2).empty());
}

TEST(PackedRowsTest, TheBytesOfOneRowDecodeToTheRow) {
    QByteArray bytes;
    PackedRows::encode(amostra(9), bytes);
    // Decoding gets only a pointer, so the encoded bytes themselves must tell where the row ends.
    confere(PackedRows::decode(bytes.constData()), amostra(9));
}

} // namespace
