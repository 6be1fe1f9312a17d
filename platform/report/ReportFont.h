#pragma once
// A layout font: family, size in points, weight and slant. "Arial" is the layout font; the
// renderer maps it to a metric-compatible face installed on the machine.
#include <QFont>
#include <QString>

namespace report {

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;

    bool operator==(const ReportFont&) const = default;

    static ReportFont arial(double pointSize, bool bold = false, bool italic = false) {
        return ReportFont{QStringLiteral("Arial"), pointSize, bold, italic};
    }
};

} // namespace report
