// Entries appended to a spool file read back equal to what was written, in order, backwards and
// jumping, across the blocks kept in memory, and also while the file grows: an entry appended
// after its block was read comes back whole.
#include "platform/files/SpoolFile.h"

#include "tests/support/TempDir.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Entry {
    std::uint64_t offset;
    QByteArray bytes;
};

QByteArray entryBytes(int i) {
    // Sizes from a few bytes to more than a block, so entries straddle blocks.
    const int size = (i * 7919) % 5000 + (i % 97 == 0 ? 600000 : 1);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int b = 0; b < size; ++b) {
        bytes[b] = char((i * 31 + b) % 251);
    }
    return bytes;
}

QByteArray readBack(const files::SpoolFile& file, const Entry& entry) {
    QByteArray bytes(entry.bytes.size(), Qt::Uninitialized);
    file.read(bytes.data(), std::size_t(bytes.size()), entry.offset);
    return bytes;
}

TEST(SpoolFile, EntriesReadBackEqualInAnyOrderAndWhileTheFileGrows) {
    testsupport::TempDir dir;
    files::SpoolFile file(dir.path(), QStringLiteral("teste"));
    std::vector<Entry> entries;
    for (int i = 0; i < 600; ++i) {
        const QByteArray bytes = entryBytes(i);
        entries.push_back({file.append(bytes.constData(), std::size_t(bytes.size())), bytes});
        // Read back the newest and an older entry while writing: the last block is then partly
        // written when it is read.
        ASSERT_EQ(readBack(file, entries.back()), bytes) << i;
        ASSERT_EQ(readBack(file, entries[std::size_t(i / 2)]), entries[std::size_t(i / 2)].bytes)
            << i;
    }
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        order.push_back(i);
    }
    for (std::size_t i = entries.size(); i > 0; --i) {
        order.push_back(i - 1);
    }
    for (std::size_t i = 0; i < entries.size(); i += 37) {
        order.push_back((i * 13) % entries.size());
    }
    for (std::size_t i : order) {
        EXPECT_EQ(readBack(file, entries[i]), entries[i].bytes) << "entry " << i;
    }
}

} // namespace
