#include "ReportFixture.h"

namespace reporttest {

std::vector<FixtureRow> makeRows(int count) {
    std::vector<FixtureRow> rows;
    int title = 1000;
    int client = 0;
    const QDate start(2024, 1, 31);
    while (static_cast<int>(rows.size()) < count) {
        const int costObject = 1 + client / 12;
        const QString name = QStringLiteral("CLIENTE %1").arg(client, 3, 10, QLatin1Char('0'));
        const int titles = 1 + (client * 7) % 9;
        for (int t = 0; t < titles && static_cast<int>(rows.size()) < count; ++t) {
            ++title;
            const int settlements = 1 + (title % 3);
            for (int s = 0; s < settlements && static_cast<int>(rows.size()) < count; ++s) {
                const double amount = ((title * 37 + s * 11) % 2000) / 4.0 - 60.0;
                rows.push_back(
                    FixtureRow{costObject, name, title, amount, start.addDays((title + s) % 400)});
            }
        }
        ++client;
    }
    return rows;
}

std::unique_ptr<report::MemoryDataSource> makeSource(const std::vector<FixtureRow>& rows) {
    using db::FieldType;
    auto source =
        std::make_unique<report::MemoryDataSource>(std::vector<report::MemoryDataSource::Column>{
            {"COD_OBJ_CUSTO", FieldType::Integer},
            {"SACADO", FieldType::String},
            {"SEQUENCIAL_TITULO_RECEBER", FieldType::Integer},
            {"VALOR", FieldType::Float},
            {"DATA_VENCIMENTO", FieldType::DateTime}});
    for (const FixtureRow& row : rows) {
        source->addRow({db::Variant::integer(row.costObject), db::Variant::text(row.client),
                        db::Variant::integer(row.title), db::Variant::number(row.amount),
                        db::Variant::date(row.due)});
    }
    return source;
}

std::vector<QStringList> allTexts(const report::PageList& pages) {
    std::vector<QStringList> texts;
    for (int i = 0; i < pages.pageCount(); ++i) {
        texts.push_back(pages.pageTexts(i));
    }
    return texts;
}

std::vector<int> pagesWith(const report::PageList& pages, const QString& text) {
    std::vector<int> found;
    for (int i = 0; i < pages.pageCount(); ++i) {
        if (pages.pageTexts(i).contains(text)) {
            found.push_back(i);
        }
    }
    return found;
}

double topOf(const report::PageList& pages, int page, const QString& text) {
    for (const report::Primitive& item : pages.page(page).items) {
        if (item.kind == report::PrimitiveKind::Text && pages.textOf(item, page) == text) {
            return item.y;
        }
    }
    return -1;
}

} // namespace reporttest
