/*
 * Rebuilds a TrueType font table by table, leaving out the instructions. withoutHinting() reads
 * the table directory into a map, passes each outline through glyphWithoutInstructions(), and
 * writes new 'glyf' and 'loca' tables that agree with each other. It then drops the tables that
 * serve hinting and writes a new directory with fresh checksums. Font fields are read through
 * Reader, and a failed read makes the whole result empty, so no partly converted font is returned.
 */
#include "platform/report/TrueTypeHinting.h"

#include <cstdint>
#include <map>
#include <optional>

namespace report::truetype {

namespace {

// Packs four characters in the order in which Reader::u32 reads them, so "true" becomes
// 0x74727565. The name must have four characters, hence the trailing space in "cvt ".
constexpr std::uint32_t tag(const char* name) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

// Big-endian reads that fail (nullopt) past the end of the data.
struct Reader {
    // Only a reference: the byte array must outlive the Reader, and changes to it show through.
    const QByteArray& data;

    std::optional<std::uint32_t> u16(qsizetype at) const {
        if (at < 0 || at + 2 > data.size()) {
            return std::nullopt;
        }
        return std::uint32_t(std::uint8_t(data[at])) << 8 | std::uint8_t(data[at + 1]);
    }
    std::optional<std::uint32_t> u32(qsizetype at) const {
        const auto high = u16(at);
        const auto low = u16(at + 2);
        if (!high || !low) {
            return std::nullopt;
        }
        return *high << 16 | *low;
    }
};

// Overwrites two bytes that must already exist; append16() is the one that grows the array.
void put16(QByteArray& out, qsizetype at, std::uint32_t value) {
    out[at] = char(value >> 8);
    out[at + 1] = char(value);
}

void append16(QByteArray& out, std::uint32_t value) {
    out.append(char(value >> 8));
    out.append(char(value));
}

void append32(QByteArray& out, std::uint32_t value) {
    append16(out, value >> 16);
    append16(out, value & 0xFFFF);
}

void padTo4(QByteArray& out) {
    while (out.size() % 4 != 0) {
        out.append('\0');
    }
}

// The sum of a table's 32-bit words, the last one padded with zeros.
std::uint32_t checksum(const QByteArray& table) {
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        std::uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            // Bytes past the end count as zero: 00 01 00 00 02 gives 0x00010000 + 0x02000000 =
            // 0x02010000. The sum wraps at 32 bits.
            word = word << 8 | (i + b < table.size() ? std::uint8_t(table[i + b]) : 0);
        }
        sum += word;
    }
    return sum;
}

// One glyph without its instructions; nullopt when it cannot be read.
std::optional<QByteArray> glyphWithoutInstructions(const QByteArray& glyph) {
    const Reader r{glyph};
    const auto contours = r.u16(0);
    if (!contours) {
        return std::nullopt;
    }
    // The contour count is a signed 16-bit number, so values from 0x8000 up are negative and mark
    // a composite glyph.
    if (*contours < 0x8000) { // a simple glyph: instructions after the contours' end points
        // The header takes 10 bytes and each end point 2: with two contours the length is at 14
        // and the instructions start at 16.
        const qsizetype lengthAt = 10 + 2 * qsizetype(*contours);
        const auto length = r.u16(lengthAt);
        if (!length || lengthAt + 2 + qsizetype(*length) > glyph.size()) {
            return std::nullopt;
        }
        QByteArray out = glyph.left(lengthAt);
        // The length field itself must stay, as zero, because readers expect it before the point
        // flags.
        append16(out, 0);
        out.append(glyph.mid(lengthAt + 2 + qsizetype(*length)));
        return out;
    }
    // A composite glyph: its components, then the instructions when a component says so.
    constexpr std::uint32_t argsAreWords = 0x0001, hasScale = 0x0008, moreComponents = 0x0020,
                            hasXYScale = 0x0040, hasTwoByTwo = 0x0080, hasInstructions = 0x0100;
    QByteArray out = glyph;
    qsizetype at = 10;
    for (;;) {
        const auto flags = r.u16(at);
        if (!flags) {
            return std::nullopt;
        }
        // The flag is cleared in every component; left set, it would make a reader look for
        // instructions that are cut off below.
        put16(out, at, *flags & ~hasInstructions);
        // Flags and glyph index take 4 bytes, then come the arguments and the optional scale. Word
        // arguments with a single scale make 4 + 4 + 2 = 10 bytes.
        at += 4 + ((*flags & argsAreWords) ? 4 : 2);
        at += (*flags & hasScale) ? 2 : (*flags & hasXYScale) ? 4 : (*flags & hasTwoByTwo) ? 8 : 0;
        if (at > glyph.size()) {
            return std::nullopt;
        }
        if (!(*flags & moreComponents)) {
            break;
        }
    }
    out.truncate(at);
    return out;
}

} // namespace

QByteArray withoutHinting(const QByteArray& font) {
    const Reader r{font};
    const auto version = r.u32(0);
    const auto count = r.u16(4);
    if (!version || !count || (*version != 0x00010000 && *version != tag("true"))) {
        return {};
    }
    std::map<std::uint32_t, QByteArray> tables; // by tag: the directory is sorted by tag
    // Directory entries are 16 bytes each after a 12-byte header. The stored checksum at entry + 4
    // is not read, since new ones are computed below.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const qsizetype entry = 12 + 16 * qsizetype(i);
        const auto name = r.u32(entry);
        const auto offset = r.u32(entry + 8);
        const auto length = r.u32(entry + 12);
        // The sum is taken in 64 bits, so a large offset and length cannot wrap around and pass
        // the check.
        if (!name || !offset || !length || qint64(*offset) + qint64(*length) > font.size()) {
            return {};
        }
        tables[*name] = font.mid(qsizetype(*offset), qsizetype(*length));
    }
    // The pointers given out stay valid while other tables are erased, because std::map does not
    // move its elements.
    const auto find = [&tables](std::uint32_t name) -> QByteArray* {
        const auto found = tables.find(name);
        return found == tables.end() ? nullptr : &found->second;
    };
    QByteArray* head = find(tag("head"));
    QByteArray* maxp = find(tag("maxp"));
    QByteArray* loca = find(tag("loca"));
    QByteArray* glyf = find(tag("glyf"));
    // The 54 bytes of 'head' cover the fields at 8, 10 and 50 that are read or overwritten below.
    if (!head || !maxp || !loca || !glyf || head->size() < 54) {
        return {};
    }
    const auto longOffsets = Reader{*head}.u16(50);
    const auto glyphs = Reader{*maxp}.u16(4);
    if (!longOffsets || !glyphs) {
        return {};
    }
    // Reads the old 'loca' through a reference, so location() may be used only until *loca is
    // replaced after the loop.
    const Reader locations{*loca};
    const auto location = [&](std::uint32_t glyph) -> std::optional<qsizetype> {
        if (*longOffsets) {
            const auto at = locations.u32(4 * qsizetype(glyph));
            return at ? std::optional<qsizetype>(qsizetype(*at)) : std::nullopt;
        }
        // Short offsets are stored halved: a stored 16 means byte 32.
        const auto at = locations.u16(2 * qsizetype(glyph));
        return at ? std::optional<qsizetype>(2 * qsizetype(*at)) : std::nullopt;
    };

    QByteArray newGlyf;
    QByteArray newLoca;
    for (std::uint32_t g = 0; g < *glyphs; ++g) {
        const auto start = location(g);
        // A glyph ends where the next one starts, so 'loca' holds one entry more than there are
        // glyphs.
        const auto end = location(g + 1);
        if (!start || !end || *start > *end || *end > glyf->size()) {
            return {};
        }
        append32(newLoca, std::uint32_t(newGlyf.size()));
        if (*end == *start) {
            continue; // a glyph without outline (the space)
        }
        const auto glyph = glyphWithoutInstructions(glyf->mid(*start, *end - *start));
        if (!glyph) {
            return {};
        }
        newGlyf.append(*glyph);
        // The padding keeps each glyph's start on a multiple of four and counts as part of the
        // glyph's range in 'loca'.
        padTo4(newGlyf);
    }
    append32(newLoca, std::uint32_t(newGlyf.size()));
    *glyf = newGlyf;
    *loca = newLoca;
    put16(*head, 50, 1); // long offsets in 'loca'
    // The field must be zero while the checksums are computed, or its old value would enter the
    // sums.
    put16(*head, 8, 0);  // checksumAdjustment, set once the file is whole
    put16(*head, 10, 0);
    // The short form of 'maxp' ends before this field.
    if (maxp->size() >= 28) {
        put16(*maxp, 26, 0); // maxSizeOfInstructions
    }
    // The hinting programs, the device metrics worked out with them, and a signature that no
    // longer matches.
    for (const char* gone : {"fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX", "DSIG"}) {
        tables.erase(tag(gone));
    }

    const std::uint32_t tableCount = std::uint32_t(tables.size());
    std::uint32_t power = 1;
    std::uint32_t selector = 0;
    // Finds the largest power of two not above the table count, for the directory's search fields.
    // Ten tables give power 8 and selector 3, so the fields are 128, 3 and 160 - 128 = 32.
    while (power * 2 <= tableCount) {
        power *= 2;
        ++selector;
    }
    QByteArray out;
    append32(out, *version);
    append16(out, tableCount);
    append16(out, power * 16);
    append16(out, selector);
    append16(out, tableCount * 16 - power * 16);
    std::uint32_t offset = 12 + 16 * tableCount;
    QByteArray body;
    qsizetype headAt = -1;
    for (const auto& [name, table] : tables) {
        append32(out, name);
        append32(out, checksum(table));
        // Offsets count from the start of the file, so the header and directory come on top of the
        // position in `body`.
        append32(out, offset + std::uint32_t(body.size()));
        append32(out, std::uint32_t(table.size()));
        if (name == tag("head")) {
            headAt = qsizetype(offset) + body.size();
        }
        body.append(table);
        padTo4(body);
    }
    out.append(body);
    // With this value filled in, the words of the whole file add up to 0xB1B0AFBA. That works
    // because 'head' starts on a multiple of four.
    const std::uint32_t adjustment = 0xB1B0AFBAu - checksum(out);
    put16(out, headAt + 8, adjustment >> 16);
    put16(out, headAt + 10, adjustment & 0xFFFF);
    return out;
}

} // namespace report::truetype
