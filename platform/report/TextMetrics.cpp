/*
 * Measures text on QFontMetricsF objects set at 20 pixels per point and converts the results to
 * millimetres. The measurements go through entry(), which keeps a metrics object and a table of
 * letter advances for each font in cache_, so even a measuring call can change the object. fits()
 * adds up the table's advances and falls back to width() when the sum cannot decide; wrap() relies
 * on width() alone.
 */
#include "platform/report/TextMetrics.h"

#include <QFontDatabase>

namespace report {

namespace {

// Measuring fonts get this many pixels per point: large enough that hinting and rounding do not
// matter, small enough for fast glyph metrics.
constexpr double kPixelsPerPoint = 20.0;
constexpr double kMillimetresPerPoint = 25.4 / 72.0;

// 1440 pixels are 72 points at this scale, so they give 25.4 mm.
double toMillimetres(double pixels) {
    return pixels / kPixelsPerPoint * kMillimetresPerPoint;
}

} // namespace

QString TextMetrics::mappedFamily(const QString& family) {
    // The family list is read once, at the first call; fonts added later do not change the
    // mapping.
    static const bool hasLiberation =
        QFontDatabase::families().contains(QStringLiteral("Liberation Sans"));
    if (hasLiberation && (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
                          family.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0)) {
        return QStringLiteral("Liberation Sans");
    }
    return family;
}

QFont TextMetrics::qfont(const ReportFont& font, double pixelSize) {
    QFont f(mappedFamily(font.family));
    // A 10 point font at 20 pixels per point gets 200 pixels. The lower bound of 1 is there
    // because Qt rejects a pixel size of zero or less.
    f.setPixelSize(std::max(1, qRound(font.pointSize * pixelSize)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning a letter's advance does not depend on its neighbours, which is what lets
    // fits() add up single advances.
    f.setKerning(false);
    return f;
}

TextMetrics::Entry& TextMetrics::entry(const ReportFont& font) {
    for (Entry& e : cache_) {
        if (e.face == font) {
            return e;
        }
    }
    // Growing the vector can move the entries, so an Entry reference holds only until another font
    // is added. The QFontMetricsF stays in place on the heap.
    cache_.push_back(Entry{font, std::make_unique<QFontMetricsF>(qfont(font, kPixelsPerPoint)),
                           std::vector<float>(256, -1.0f)});
    return cache_.back();
}

const QFontMetricsF& TextMetrics::metrics(const ReportFont& font) {
    return *entry(font).metrics;
}

bool TextMetrics::fits(const QString& text, const ReportFont& font, double maxWidth) {
    Entry& e = entry(font);
    double total = 0;
    for (const QChar ch : text) {
        const ushort code = ch.unicode();
        if (code > 255) {
            // The margin keeps a text exactly as wide as the frame from failing through rounding.
            // This call finds the font already cached, so `e` stays valid.
            return width(text, font) <= maxWidth + 1e-6;
        }
        float& advance = e.latin[code];
        if (advance < 0) {
            advance = static_cast<float>(toMillimetres(e.metrics->horizontalAdvance(ch)));
        }
        total += advance;
    }
    // Shaping (ligatures) can only narrow a Latin text a little: measure near the limit.
    if (std::abs(total - maxWidth) < 0.02 * maxWidth) {
        // For a 100 mm frame, sums between 98 and 102 mm are measured in full.
        return width(text, font) <= maxWidth + 1e-6;
    }
    return total <= maxWidth;
}

double TextMetrics::width(const QString& text, const ReportFont& font) {
    return toMillimetres(metrics(font).horizontalAdvance(text));
}

double TextMetrics::lineHeight(const ReportFont& font) {
    return toMillimetres(metrics(font).height());
}

double TextMetrics::ascent(const ReportFont& font) {
    return toMillimetres(metrics(font).ascent());
}

QStringList TextMetrics::wrap(const QString& text, const ReportFont& font, double maxWidth) {
    QStringList lines;
    const QString normalized = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Empty paragraphs are kept: "a\n\nb" gives three lines, and an empty text gives one empty
    // line.
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        QString current;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (width(candidate, font) <= maxWidth) {
                current = candidate;
                continue;
            }
            if (!current.isEmpty()) {
                lines << current;
            }
            // A word wider than the frame is broken between characters.
            current = word;
            while (width(current, font) > maxWidth && current.size() > 1) {
                // At least one character is taken each time, so the loop ends even when a single
                // character is wider than the frame. The rest stays in `current`, where the next
                // word can join it.
                int fit = 1;
                while (fit < current.size() && width(current.left(fit + 1), font) <= maxWidth) {
                    ++fit;
                }
                lines << current.left(fit);
                current = current.mid(fit);
            }
        }
        lines << current;
    }
    return lines;
}

} // namespace report
