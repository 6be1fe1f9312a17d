// The report's fonts without hinting have the same glyphs (every outline's points and every
// advance), character map and names, and no hinting tables; input that is not a whole TrueType font
// gives nothing, so the PDF device embeds the file as it is; and a PDF file embeds the fonts
// without hinting.
#include "platform/report/TrueTypeHinting.h"

#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QtEndian>
#include <array>
#include <gtest/gtest.h>
#include <vector>

using namespace report;

namespace {

// Asks fontconfig for the file that best matches the pattern and returns its bytes, or nothing
// when the tool does not finish or the file cannot be opened. The nearest match counts, so a font
// that is not installed may yield another font's file. The format prints the bare path with no
// newline, so the output is usable as it stands.
QByteArray fontFile(const char* pattern) {
    QProcess match;
    match.start(QStringLiteral("fc-match"),
                {QStringLiteral("-f"), QStringLiteral("%{file}"), QString::fromLatin1(pattern)});
    if (!match.waitForFinished()) {
        return {};
    }
    QFile file(QString::fromLocal8Bit(match.readAllStandardOutput()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A font's glyphs as the points of their outlines: each simple glyph's contour ends, then every
// point (x, y, on the curve) decoded from its flags and coordinate deltas; each composite glyph's
// components (glyph, placement), hinting flags left out. Empty when the font cannot be read.
struct Outline {
    // Index of the last point of each contour, so the last entry plus one is the number of points.
    std::vector<int> ends;
    std::vector<std::array<int, 3>> points;
    // Flags without the instruction bit, glyph index, and the two placement arguments.
    std::vector<std::array<int, 4>> components;
    bool operator==(const Outline&) const = default;
};

// Decodes the tables by hand instead of asking for drawn paths, so glyphs are compared by their
// stored integer coordinates with no scaling or rounding. The result has one entry for each glyph,
// at the glyph's own index.
std::vector<Outline> outlines(const QRawFont& font) {
    const QByteArray head = font.fontTable("head");
    const QByteArray loca = font.fontTable("loca");
    const QByteArray glyf = font.fontTable("glyf");
    // Two bytes that do not lie wholly inside the table read as 0.
    const auto u16 = [](const QByteArray& b, qsizetype at) {
        return at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : quint16(0);
    };
    // Read anew for each font, so two fonts may store their glyph offsets in different widths and
    // still compare equal.
    const bool longOffsets = u16(head, 50) != 0;
    // Short offsets are stored halved: an entry of 300 means byte 600.
    const auto offset = [&](int g) -> qsizetype {
        return longOffsets ? qFromBigEndian<quint32>(loca.constData() + 4 * g)
                           : 2 * u16(loca, 2 * g);
    };
    std::vector<Outline> result;
    const int glyphs = qFromBigEndian<quint16>(font.fontTable("maxp").constData() + 4);
    for (int g = 0; g < glyphs; ++g) {
        Outline o;
        // A glyph's length is the distance to the next offset. The offset table has one entry more
        // than there are glyphs, so g + 1 is valid for the last one too.
        const QByteArray d = glyf.mid(offset(g), offset(g + 1) - offset(g));
        // A glyph without data, such as a space, stays an empty Outline but is still added, which
        // keeps the indexes in step.
        if (!d.isEmpty()) {
            // A negative contour count marks a glyph composed of other glyphs.
            const qint16 contours = qint16(u16(d, 0));
            if (contours >= 0) {
                for (int c = 0; c < contours; ++c) {
                    o.ends.push_back(u16(d, 10 + 2 * c));
                }
                const int count = o.ends.empty() ? 0 : o.ends.back() + 1;
                qsizetype at = 10 + 2 * contours;
                // Steps over the glyph's own instructions, a length word and that many bytes,
                // which is the part that may differ between the two fonts. With 2 contours and 30
                // bytes of instructions, `at` goes from 14 to 46.
                at += 2 + u16(d, at);
                std::vector<quint8> flags;
                while (int(flags.size()) < count && at < d.size()) {
                    const quint8 f = quint8(d[at++]);
                    flags.push_back(f);
                    // Bit 8 means the next byte tells how many more times the flag applies: a flag
                    // followed by 3 stands for four points.
                    for (int r = (f & 8) ? quint8(d[at++]) : 0; r > 0; --r) {
                        flags.push_back(f);
                    }
                }
                o.points.resize(flags.size());
                // All x deltas come first, then all y deltas, so `at` must carry on from one pass
                // to the next. Each axis has its own pair of flag bits.
                for (int axis = 0; axis < 2; ++axis) {
                    const quint8 isByte = axis == 0 ? 2 : 4;
                    const quint8 sameOrPositive = axis == 0 ? 16 : 32;
                    int value = 0;
                    for (std::size_t i = 0; i < flags.size(); ++i) {
                        // A one-byte delta has its sign in the other bit: byte 5 adds 5 when the
                        // bit is set and subtracts 5 when not. Without the byte bit, a set second
                        // bit repeats the previous coordinate and reads nothing, and a clear one
                        // reads a signed word.
                        if (flags[i] & isByte) {
                            const int delta = quint8(d[at++]);
                            value += (flags[i] & sameOrPositive) ? delta : -delta;
                        } else if (!(flags[i] & sameOrPositive)) {
                            value += qint16(u16(d, at));
                            at += 2;
                        }
                        o.points[i][std::size_t(axis)] = value;
                        o.points[i][2] = flags[i] & 1;
                    }
                }
            } else {
                qsizetype at = 10;
                // Starting with the bit for more components set lets the first one be read; after
                // that each component's own flags decide whether another follows.
                for (quint16 f = 0x20; f & 0x20;) {
                    f = u16(d, at);
                    const bool words = f & 1;
                    const int a1 = words ? qint16(u16(d, at + 4)) : qint8(d[at + 4]);
                    const int a2 = words ? qint16(u16(d, at + 6)) : qint8(d[at + 5]);
                    o.components.push_back({f & ~0x100, u16(d, at + 2), a1, a2});
                    // Flags and glyph index take 4 bytes, the arguments 4 or 2, and an optional
                    // scale 2, 4 or 8. Word arguments with separate x and y scales make 4 + 4 + 4
                    // = 12.
                    at += 4 + (words ? 4 : 2) + ((f & 8) ? 2 : (f & 0x40) ? 4 : (f & 0x80) ? 8 : 0);
                }
            }
        }
        result.push_back(o);
    }
    return result;
}

int glyphCount(const QRawFont& font) {
    return qFromBigEndian<quint16>(font.fontTable("maxp").constData() + 4);
}

TEST(TrueTypeHinting, SameGlyphsWithoutHintingTables) {
    for (const char* pattern : {"Liberation Sans", "Liberation Sans:bold", "Liberation Sans:italic",
                                "Liberation Sans:bold:italic"}) {
        SCOPED_TRACE(pattern);
        const QByteArray original = fontFile(pattern);
        // Stops here when the font could not be read, since an empty array would make the later
        // failures misleading.
        ASSERT_GT(original.size(), 10000);
        const QByteArray stripped = truetype::withoutHinting(original);
        ASSERT_FALSE(stripped.isEmpty());
        // In these fonts hinting takes up more than a third of the file, so a smaller saving means
        // some of it was left behind.
        EXPECT_LT(stripped.size(), original.size() * 2 / 3);

        const QRawFont before(original, 12);
        const QRawFont after(stripped, 12);
        ASSERT_TRUE(before.isValid());
        ASSERT_TRUE(after.isValid());
        EXPECT_EQ(after.familyName(), before.familyName());
        EXPECT_EQ(after.styleName(), before.styleName());
        // Tags have four characters, hence the space in the last one. The tables are required in
        // the original as well, otherwise their absence afterwards would prove nothing.
        for (const char* table : {"fpgm", "prep", "cvt "}) {
            EXPECT_FALSE(before.fontTable(table).isEmpty()) << table;
            EXPECT_TRUE(after.fontTable(table).isEmpty()) << table;
        }
        const int glyphs = glyphCount(before);
        ASSERT_EQ(glyphCount(after), glyphs);
        QList<quint32> indexes;
        for (int g = 0; g < glyphs; ++g) {
            indexes << quint32(g);
        }
        EXPECT_EQ(after.advancesForGlyphIndexes(indexes), before.advancesForGlyphIndexes(indexes));
        const std::vector<Outline> expected = outlines(before);
        const std::vector<Outline> obtained = outlines(after);
        ASSERT_EQ(obtained.size(), expected.size());
        int drawn = 0;
        for (std::size_t g = 0; g < expected.size(); ++g) {
            // Stops at the first differing glyph instead of reporting thousands.
            ASSERT_TRUE(obtained[g] == expected[g]) << "glyph " << g;
            drawn += expected[g].points.empty() ? 0 : 1;
        }
        // Guards the comparison itself: if outlines() found nothing in either font, the lists of
        // empty entries would be equal. Composite glyphs have no points of their own, so only half
        // is asked for.
        EXPECT_GT(drawn, glyphs / 2);
        const QString text = QStringLiteral("Títulos Receber: 1.234,56 ÇÃÕ ção àé (ªº) %/-");
        EXPECT_EQ(after.glyphIndexesForString(text), before.glyphIndexesForString(text));
    }
}

TEST(TrueTypeHinting, InputThatIsNotAWholeTrueTypeFontGivesNothing) {
    const QByteArray font = fontFile("Liberation Sans");
    ASSERT_GT(font.size(), 10000);
    QByteArray cff = font;
    // Only the four-byte version tag changes; it now announces CFF outlines, which have no
    // TrueType instructions to remove.
    cff.replace(0, 4, "OTTO");
    // The table directory starts at byte 12, and an entry holds tag, checksum and then offset, so
    // byte 20 is the offset's highest byte. With 0x7F there the table would start beyond two
    // thousand million bytes.
    QByteArray pastTheEnd = font;
    pastTheEnd[12 + 8] = char(0x7F); // the first table's offset far past the end
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {{"vazio", {}},
                 {"texto", QByteArray("not a font at all, just some words")},
                 {"CFF", cff},
                 {"tabela fora do arquivo", pastTheEnd},
                 {"só o diretório", font.left(200)},
                 {"cortado no meio", font.left(font.size() / 2)},
                 {"sem o último byte", font.left(font.size() - 1)}};
    // The cases range from no data at all to a font short of a single byte; each must give an
    // empty result and not a partly rewritten font.
    for (const auto& c : cases) {
        EXPECT_TRUE(truetype::withoutHinting(c.data).isEmpty()) << c.name;
    }
}

// The font files a PDF file embeds (the compressed streams with a /Length1), uncompressed.
QList<QByteArray> embeddedFonts(const QByteArray& pdf) {
    static const QRegularExpression stream(
        QStringLiteral("/FlateDecode\\s*/Length1 (\\d+)\\s*>>\\s*stream\\r?\\n"));
    QList<QByteArray> fonts;
    // Latin-1 turns each byte into one character, so positions matched in the text are also byte
    // positions in `pdf`.
    const QString text = QString::fromLatin1(pdf);
    for (auto it = stream.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype end = pdf.indexOf("endstream", m.capturedEnd());
        QByteArray compressed = pdf.mid(m.capturedEnd(), end - m.capturedEnd());
        const quint32 size = m.captured(1).toUInt();
        // qUncompress expects the uncompressed size as four big-endian bytes before the data, and
        // /Length1 supplies it: 66000 becomes 00 01 01 D0.
        compressed.prepend(char(size >> 24)).insert(1, char(size >> 16));
        compressed.insert(2, char(size >> 8)).insert(3, char(size));
        fonts << qUncompress(compressed);
    }
    return fonts;
}

TEST(TrueTypeHinting, PdfFilesEmbedTheFontsWithoutHinting) {
    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    testsupport::TempDir dir;
    auto source = reporttest::makeSource(reporttest::makeRows(200));
    Report report(reporttest::groupedLayout());
    report.setPipeline("BDERelatorio", source.get());
    const QString file = dir.file(QStringLiteral("r.pdf"));
    PdfDevice::write(*report.produce(), file);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QList<QByteArray> fonts = embeddedFonts(pdf.readAll());
    // With no font found the loop below would pass without checking anything.
    ASSERT_FALSE(fonts.isEmpty());
    for (const QByteArray& font : fonts) {
        const QRawFont loaded(font, 12);
        ASSERT_TRUE(loaded.isValid());
        // The outlines must still be there: a font without glyphs would also lack hinting tables.
        EXPECT_FALSE(loaded.fontTable("glyf").isEmpty());
        EXPECT_TRUE(loaded.fontTable("fpgm").isEmpty());
        EXPECT_TRUE(loaded.fontTable("prep").isEmpty());
    }
}

} // namespace
