// Finding a typed text as a reader looks for it: case, accents and spacing ignored, amounts
// found whichever marks the query uses.
#include "platform/report/TextFinder.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace report;

namespace {

const NumberMarks kBrazilian{QLatin1Char(','), QLatin1Char('.')};
const NumberMarks kEnglish{QLatin1Char('.'), QLatin1Char(',')};

// The parts of `text` the query finds.
QStringList found(const QString& query, const QString& text, NumberMarks marks = kBrazilian) {
    QStringList parts;
    for (const TextRange& range : TextFinder(query, marks).find(text)) {
        parts << text.mid(range.start, range.length);
    }
    return parts;
}

TEST(TextFinderTest, FindsTextsWithoutRegardToCaseAccentsAndSpacing) {
    struct Case {
        const char* query;
        const char* text;
        QStringList expected;
    };
    const Case cases[] = {
        {"cliente", "CLIENTE 001 - Cliente", {"CLIENTE", "Cliente"}},
        {"joao", "João da Silva", {"João"}},
        {"JOÃO", "joao", {"joao"}},
        {"AÇÃO", "Ação cobrança", {"Ação"}},
        {"sao paulo", "SÃO   PAULO", {"SÃO   PAULO"}},
        {"resumo geral", "Resumo\nGeral", {"Resumo\nGeral"}},
        {"  Resumo  ", "Resumo de Índices", {"Resumo"}},
        {"indices", "Resumo de Índices", {"Índices"}},
        // Accents written as combining marks, in the text or in the query.
        {"café", "cafe\u0301 pago", {"cafe\u0301"}},
        {"cafe\u0301", "CAFÉ", {"CAFÉ"}},
        // Dates and texts with digits are texts: matched as typed.
        {"15/12/2026", "Vencimento 15/12/2026", {"15/12/2026"}},
        {"Nota 1.234", "Nota 1.234", {"Nota 1.234"}},
        {"Nota 1234", "Nota 1.234", {}},
        // Matches do not overlap.
        {"aa", "aaaaa", {"aa", "aa"}},
        {"total", "SubTotal", {"Total"}},
        {"geral", "Resumo", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(found(QString::fromUtf8(c.query), QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(TextFinderTest, FindsAmountsAsPrintedWhicheverMarksTheQueryUses) {
    struct Case {
        const char* query;
        const char* text;
        NumberMarks marks;
        QStringList expected;
    };
    const Case cases[] = {
        {"6.518,67", "6.518,67", kBrazilian, {"6.518,67"}},
        {"6,518.67", "6.518,67", kBrazilian, {"6.518,67"}},
        {"6518,67", "6.518,67", kBrazilian, {"6.518,67"}},
        {"6518.67", "6.518,67", kBrazilian, {"6.518,67"}},
        {"6.518,67", "6,518.67", kEnglish, {"6,518.67"}},
        {"6518,67", "6,518.67", kEnglish, {"6,518.67"}},
        {"6.518,67", "6518,67", kBrazilian, {"6518,67"}},
        // Part of an amount, as a reader finds it on the page.
        {"518,67", "6.518,67", kBrazilian, {"518,67"}},
        {"6518", "6.518,67", kBrazilian, {"6.518"}},
        {",67", "6.518,67", kBrazilian, {",67"}},
        {"6.518,", "6.518,67", kBrazilian, {"6.518,"}},
        // One mark before three digits: a thousand and a decimal reading.
        {"6.518", "6.518,67 e 6,518", kBrazilian, {"6.518", "6,518"}},
        {"6,518", "6,518.67", kEnglish, {"6,518"}},
        // One mark before other than three digits is the decimal one.
        {"6518,6", "6.518,67", kBrazilian, {"6.518,6"}},
        {"6,5", "6.518,67", kBrazilian, {}},
        // Repeated marks of one kind group digits.
        {"1.234.567", "1.234.567,00", kBrazilian, {"1.234.567"}},
        {"1,234,567", "1.234.567,00", kBrazilian, {"1.234.567"}},
        {"12.345.678", "12.345.678/0001-90", kBrazilian, {"12.345.678"}},
        // Signs stay.
        {"-6.518,67", "-6.518,67 6.518,67", kBrazilian, {"-6.518,67"}},
        {"6.518,67", "-6.518,67", kBrazilian, {"6.518,67"}},
        // Whole numbers ignore group marks of the text; a date keeps its slashes.
        {"2026", "15/12/2026 2.026,00", kBrazilian, {"2026", "2.026"}},
        // Marks outside numbers are not group marks.
        {"1.2", "Item 1. 2", kBrazilian, {}},
        {"67", "6.518,67", kBrazilian, {"67"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " in " + c.text);
        const TextFinder finder(QString::fromUtf8(c.query), c.marks);
        EXPECT_TRUE(finder.isAmount());
        EXPECT_EQ(found(QString::fromUtf8(c.query), QString::fromUtf8(c.text), c.marks),
                  c.expected);
    }
}

TEST(TextFinderTest, EmptyQueriesFindNothingAndRangesAreOfTheOriginalText) {
    for (const char* query : {"", "   ", "\n"}) {
        SCOPED_TRACE(query);
        const TextFinder finder(QString::fromUtf8(query));
        EXPECT_TRUE(finder.isEmpty());
        EXPECT_TRUE(finder.find(QStringLiteral("texto qualquer")).empty());
    }
    const QString text = QStringLiteral("Total:  6.518,67  Fim");
    const auto ranges = TextFinder(QStringLiteral("6518,67"), kBrazilian).find(text);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], (TextRange{8, 8}));
    const auto spaced = TextFinder(QStringLiteral(": 6"), kBrazilian).find(text);
    ASSERT_EQ(spaced.size(), 1u);
    EXPECT_EQ(spaced[0], (TextRange{5, 4}));
}

} // namespace
