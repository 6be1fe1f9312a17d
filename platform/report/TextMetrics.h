#pragma once
// Text measurement in millimetres for layout: widths, line heights and word breaking, measured
// on a high-resolution font so that results do not depend on the screen. "Arial" and
// "Helvetica" map to Liberation Sans (metric-compatible) when it is installed.
#include "platform/report/ReportFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

namespace report {

class TextMetrics {
public:
    double width(const QString& text, const ReportFont& font);
    double lineHeight(const ReportFont& font);
    // Distance from the top of a line to its baseline.
    double ascent(const ReportFont& font);
    // Whether a single line of text fits a frame `width` millimetres wide. Latin-1 texts are
    // answered from a table of letter advances, without shaping the text.
    bool fits(const QString& text, const ReportFont& font, double width);
    // Breaks text into lines no wider than `width` millimetres: at spaces where possible, inside
    // a word only when the word alone is wider; explicit line breaks are kept.
    QStringList wrap(const QString& text, const ReportFont& font, double width);

    // The family the layout font is drawn with on this machine.
    static QString mappedFamily(const QString& family);
    // A QFont for `font` scaled to `pixelSize` pixels per point-size unit.
    static QFont qfont(const ReportFont& font, double pixelSize);

private:
    const QFontMetricsF& metrics(const ReportFont& font);

    struct Entry {
        ReportFont face;
        std::unique_ptr<QFontMetricsF> metrics;
        std::vector<float> latin; // advance of each Latin-1 character in millimetres, -1 unknown
    };
    Entry& entry(const ReportFont& font);
    std::vector<Entry> cache_;
};

} // namespace report
