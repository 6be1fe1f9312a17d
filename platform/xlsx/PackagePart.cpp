/*
 * Reads one part of a zip package and hands its uncompressed bytes to a callback in pieces, so the
 * whole part is never held here at once. The reader looks for the end record at the tail of the
 * file, walks the central directory to the part's entry, and passes the local header to reach the
 * data, which it copies or inflates. Checksum and size are compared after the last piece, so the
 * callback may already have received bytes of a part that then fails with XlsxError; its caller
 * must be ready to discard them.
 */
#include "platform/xlsx/PackagePart.h"

#include "platform/xlsx/XlsxError.h"

#include <QFile>
#include <algorithm>
#include <zlib.h>

namespace xlsx {

namespace {

constexpr quint32 endOfDirectory = 0x06054b50;
constexpr quint32 directoryEntry = 0x02014b50;
constexpr quint32 localHeader = 0x04034b50;
constexpr int endOfDirectorySize = 22;
constexpr int directoryEntrySize = 46;
constexpr int localHeaderSize = 30;
constexpr int largestComment = 0xFFFF;
constexpr quint16 stored = 0;
constexpr quint16 deflated = 8;
constexpr qint64 pieceSize = 64 * 1024;

// Little-endian: the bytes 50 4B give 0x4B50. The casts to quint8 keep a byte of 0x80 or more from
// becoming negative where char is signed. Callers must make sure that both bytes lie inside the
// array.
quint16 u16(const QByteArray& bytes, qsizetype at) {
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

quint32 u32(const QByteArray& bytes, qsizetype at) {
    return quint32(u16(bytes, at)) | quint32(u16(bytes, at + 2)) << 16;
}

class Reader {
public:
    Reader(const QString& package, const QString& part) : file_(package), part_(part) {
        if (!file_.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("não pôde ser lida: %1").arg(file_.errorString()));
        }
    }

    void read(const std::function<void(QByteArrayView)>& piece) {
        const Entry entry = find();
        const QByteArray local = at(entry.localOffset, localHeaderSize);
        if (u32(local, 0) != localHeader) {
            damaged();
        }
        // The lengths of name and extra field come from the local header, whose extra field may
        // differ from the directory's. With a name of 20 bytes and an extra field of 4, the data
        // starts 54 bytes after localOffset.
        qint64 offset = entry.localOffset + localHeaderSize + u16(local, 26) + u16(local, 28);
        qint64 left = entry.compressedSize;
        quint32 crc = crc32(0, nullptr, 0);
        qint64 size = 0;
        const auto deliver = [&](const char* data, qint64 length) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(length));
            size += length;
            piece(QByteArrayView(data, length));
        };
        if (entry.method == stored) {
            while (left > 0) {
                const QByteArray bytes = at(offset, std::min(left, pieceSize));
                deliver(bytes.constData(), bytes.size());
                offset += bytes.size();
                left -= bytes.size();
            }
        } else if (entry.method == deflated) {
            z_stream stream{};
            // Negative window bits select raw deflate, because zip data carries no zlib header.
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
                damaged();
            }
            // Frees the inflate state on each way out, including an exception thrown by the
            // callback. It is set up only after inflateInit2 succeeded.
            struct End {
                z_stream& s;
                ~End() { inflateEnd(&s); }
            } end{stream};
            QByteArray out(pieceSize, Qt::Uninitialized);
            // Holds the input that next_in points into, so it may be refilled only when avail_in
            // is 0.
            QByteArray in;
            int status = Z_OK;
            while (status != Z_STREAM_END) {
                if (stream.avail_in == 0 && left > 0) {
                    in = at(offset, std::min(left, pieceSize));
                    offset += in.size();
                    left -= in.size();
                    stream.next_in = reinterpret_cast<Bytef*>(in.data());
                    stream.avail_in = uInt(in.size());
                }
                do {
                    stream.next_out = reinterpret_cast<Bytef*>(out.data());
                    stream.avail_out = uInt(out.size());
                    status = inflate(&stream, Z_NO_FLUSH);
                    if (status != Z_OK && status != Z_STREAM_END) {
                        damaged();
                    }
                    // Only the filled part of the buffer counts. An empty deflated part still
                    // delivers a piece of length 0, while an empty stored part delivers none.
                    deliver(out.constData(), out.size() - stream.avail_out);
                } while (stream.avail_out == 0 && status != Z_STREAM_END);
                // The compressed bytes ran out before the stream's end mark: the data is cut
                // short.
                if (status != Z_STREAM_END && stream.avail_in == 0 && left == 0) {
                    damaged();
                }
            }
        } else {
            damaged();
        }
        // For a stored part this is the only check that notices altered bytes, as no inflate step
        // looks at them.
        if (crc != entry.crc || size != entry.size) {
            damaged();
        }
    }

private:
    // The directory's facts about one part. find() fills it by position, so the order of the
    // fields must match its return statement.
    struct Entry {
        quint16 method = 0;
        quint32 crc = 0;
        qint64 compressedSize = 0;
        qint64 size = 0;
        qint64 localOffset = 0;
    };

    [[noreturn]] void fail(const QString& why) const {
        throw XlsxError(QStringLiteral("Planilha %1: %2").arg(file_.fileName(), why).toStdString());
    }

    [[noreturn]] void damaged() const {
        fail(QStringLiteral("a parte %1 está danificada").arg(part_));
    }

    // Returns exactly the length asked for or throws, so callers can index a fixed-size header
    // without checking it again.
    QByteArray at(qint64 offset, qint64 length) {
        if (!file_.seek(offset)) {
            damaged();
        }
        const QByteArray bytes = file_.read(length);
        if (bytes.size() != length) {
            damaged();
        }
        return bytes;
    }

    Entry find() {
        // Only a comment of up to 65535 bytes may follow the 22-byte end record, so the last 65557
        // bytes are enough; a smaller file is read whole.
        const qint64 tailSize = std::min<qint64>(file_.size(), endOfDirectorySize + largestComment);
        const QByteArray tail = at(file_.size() - tailSize, tailSize);
        // The search runs backwards from the last place where a full record fits, which keeps the
        // field reads below inside the tail. A file under 22 bytes starts negative and is refused
        // as no zip.
        qsizetype end = tail.size() - endOfDirectorySize;
        while (end >= 0 && u32(tail, end) != endOfDirectory) {
            --end;
        }
        if (end < 0) {
            fail(QStringLiteral("não é um pacote zip"));
        }
        const int entries = u16(tail, end + 10);
        const QByteArray directory = at(u32(tail, end + 16), u32(tail, end + 12));
        const QByteArray name = part_.toUtf8();
        qsizetype p = 0;
        for (int i = 0; i < entries; ++i) {
            // The fixed 46 bytes must fit before their fields are read; the last one used, at
            // offset 42, ends exactly there.
            if (p + directoryEntrySize > directory.size() || u32(directory, p) != directoryEntry) {
                fail(QStringLiteral("o diretório do pacote está danificado"));
            }
            const int nameSize = u16(directory, p + 28);
            // Name, extra field and comment follow the fixed bytes: a name of 11 bytes and nothing
            // else puts the next entry 57 bytes on.
            const qsizetype next =
                p + directoryEntrySize + nameSize + u16(directory, p + 30) + u16(directory, p + 32);
            if (next > directory.size()) {
                fail(QStringLiteral("o diretório do pacote está danificado"));
            }
            // Names are compared byte for byte, so letter case matters, and the first match is
            // taken.
            if (directory.mid(p + directoryEntrySize, nameSize) == name) {
                return {u16(directory, p + 10), u32(directory, p + 16), u32(directory, p + 20),
                        u32(directory, p + 24), u32(directory, p + 42)};
            }
            p = next;
        }
        fail(QStringLiteral("não tem a parte %1").arg(part_));
    }

    QFile file_;
    QString part_;
};

} // namespace

// Each call opens the package anew; the temporary reader closes it when the call returns or
// throws.
void PackagePart::Read(const QString& package, const QString& part,
                       const std::function<void(QByteArrayView)>& piece) {
    Reader(package, part).read(piece);
}

} // namespace xlsx
