#pragma once
// A fixture data source of receivable rows and small helpers to read produced pages.
#include "platform/report/Layout.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageList.h"

#include <memory>

namespace reporttest {

struct FixtureRow {
    int costObject;
    QString client;
    int title; // several rows of one title are its settlements
    double amount;
    QDate due;
};

// About `count` rows ordered by cost object, client and title: clients have between 1 and 9
// titles, titles between 1 and 3 rows, amounts vary and include negative ones.
std::vector<FixtureRow> makeRows(int count);
std::unique_ptr<report::MemoryDataSource> makeSource(const std::vector<FixtureRow>& rows);

extern const report::ReportFont kSmall;
QRectF at(double x, double y, double w, double h);
// A receivables-like layout on pipeline "BDERelatorio": cost object and client groups, a detail
// line per row, client subtotals, a grand total, a page header and a "page x of y" footer.
report::Layout groupedLayout();

// Every text of the produced report, page by page in reading order.
std::vector<QStringList> allTexts(const report::PageList& pages);
// The 0-based pages on which `text` is printed.
std::vector<int> pagesWith(const report::PageList& pages, const QString& text);
// The top (mm) of the first text primitive equal to `text` on `page`; -1 when absent.
double topOf(const report::PageList& pages, int page, const QString& text);

} // namespace reporttest
