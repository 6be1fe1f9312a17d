#pragma once
// Reads layouts from a JSON layout file (format in README.md): named fragments shared by
// several layouts ("use" to start from one, "include" to add a list of components), layouts
// derived from other layouts, strict keys. Failures name the place in the file.
#include "platform/report/Layout.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace report {

class LayoutReader {
public:
    // Throws EReportError for malformed JSON, unknown keys or values, or missing fragments.
    static std::vector<Layout> read(const QByteArray& json, const QString& sourceName = {});
    // A file or Qt resource (":/..."); throws EReportError when it cannot be read.
    static std::vector<Layout> readFile(const QString& path);
    // The layout of that name among `layouts`; EReportError when absent.
    static Layout take(const std::vector<Layout>& layouts, const QString& name);
};

} // namespace report
