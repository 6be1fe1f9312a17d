#pragma once
// One part of a zip package (a workbook file) read back in pieces, for checks of what was
// written: stored or deflated parts, their size and checksum verified against the package's
// directory. Packages over 4 GiB (zip64) are not read.
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace xlsx {

class PackagePart {
public:
    // Calls `piece` with the bytes of `part` ("xl/worksheets/sheet1.xml") in order. Throws
    // XlsxError naming the package when it cannot be read, has no such part or the part is
    // damaged.
    static void Read(const QString& package, const QString& part,
                     const std::function<void(QByteArrayView)>& piece);
};

} // namespace xlsx
