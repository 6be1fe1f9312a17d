/*
 * Builds the data and layout that the report tests share and reads back what a report printed.
 * makeRows computes rows by fixed arithmetic, makeSource loads them into a memory source, and
 * groupedLayout describes a report whose fields and groups use that source's column names. A test
 * joins the two by giving the source to the report under the layout's pipeline name. The remaining
 * functions search the produced pages by their text. Column names, row order and layout depend on
 * one another, so a change to one has to be carried through to the others.
 */
#include "ReportFixture.h"

namespace reporttest {

using namespace report;

// A const at namespace scope is private to its file by default. The extern declaration in the
// header is what makes this one visible to the tests.
const report::ReportFont kSmall = ReportFont::arial(6);

QRectF at(double x, double y, double w, double h) {
    return QRectF(x, y, w, h);
}

Layout groupedLayout() {
    Layout layout;
    layout.name = QStringLiteral("ppTeste");
    layout.page = PageSetup::a4(true, 3.81, 6.35, 1.27, 11.684);
    layout.pipeline = QStringLiteral("BDERelatorio");
    layout.pageHeader.height = 12;
    layout.pageHeader.add(Component::label("lbTitulo", "Títulos Receber", at(150, 0, 130, 8),
                                           ReportFont::arial(14, true), Qt::AlignRight));
    // Groups are added in the order in which the rows are sorted, cost object first and client
    // inside it. The reverse order would not fit the rows, where one cost object spans several
    // clients.
    Group& cost = layout.addGroup("custo", "COD_OBJ_CUSTO");
    cost.header.height = 6;
    cost.header.add(Component::label("lbCusto", "Objeto de Custo:", at(0, 1, 25, 4), kSmall));
    cost.header.add(Component::dbText("dbCusto", "COD_OBJ_CUSTO", at(30, 1, 20, 4), kSmall));
    cost.footer.height = 5;
    cost.footer.add(Component::label("lbTotalCusto", "Total Custo", at(0, 0, 25, 4), kSmall));
    // The third argument is the name of the group being totalled and must match the name given to
    // addGroup. The second section of the format prints negative totals with a minus sign.
    cost.footer.add(
        Component::sum("sumCusto", "VALOR", "custo", at(200, 0, 30, 4), kSmall, "#,0.00;-#,0.00"));
    Group& client = layout.addGroup("cliente", "SACADO");
    client.header.height = 5;
    client.header.add(Component::label("lbCliente", "Cliente:", at(0, 0.5, 15, 4), kSmall));
    client.header.add(Component::dbText("dbCliente", "SACADO", at(20, 0.5, 60, 4), kSmall));
    client.footer.height = 5;
    client.footer.add(Component::label("lbSubTotal", "SubTotal", at(0, 0, 25, 4), kSmall));
    // The client is printed again in its footer, where it must still be the one that just ended
    // and not the one on the next row.
    client.footer.add(Component::dbText("dbClienteRodape", "SACADO", at(30, 0, 60, 4), kSmall));
    client.footer.add(Component::sum("sumCliente", "VALOR", "cliente", at(200, 0, 30, 4), kSmall,
                                     "#,0.00;-#,0.00"));
    layout.detail.height = 3;
    layout.detail.add(Component::dbText("dbChave", "SEQUENCIAL_TITULO_RECEBER", at(10, 0, 15, 3),
                                        kSmall, Qt::AlignRight));
    layout.detail.add(Component::dbText("dbVencimento", "DATA_VENCIMENTO", at(40, 0, 20, 3), kSmall,
                                        Qt::AlignLeft, "dd/mm/yyyy"));
    layout.detail.add(
        Component::dbText("dbValor", "VALOR", at(200, 0, 30, 3), kSmall, Qt::AlignRight, ",0.00"));
    layout.summary.height = 6;
    layout.summary.add(Component::label("lbTotalGeral", "Total Geral", at(0, 1, 25, 4), kSmall));
    // No group is named here, so the sum runs over the whole report.
    layout.summary.add(
        Component::sum("sumGeral", "VALOR", {}, at(200, 1, 30, 4), kSmall, "#,0.00;-#,0.00"));
    layout.pageFooter.height = 5;
    // The line spans the printable width: 297 mm of landscape A4 less the margins 3.81 and 1.27
    // gives 291.92.
    layout.pageFooter.add(Component::line("lnRodape", at(0, 0, 291.92, 0)));
    // This prints the "Página x de y" text from which the printing tests recognise each page.
    layout.pageFooter.add(Component::systemVariable("sysPagina", SystemVariableKind::PageSetDesc,
                                                    at(230, 1, 60, 4), ReportFont::arial(8),
                                                    Qt::AlignRight));
    return layout;
}

// The same count gives the same rows on every call, which lets a test build a second identical
// source. Each of the three loops checks the size, so exactly `count` rows come back even if that
// cuts a title short. Zero or less gives none.
std::vector<FixtureRow> makeRows(int count) {
    std::vector<FixtureRow> rows;
    int title = 1000;
    int client = 0;
    const QDate start(2024, 1, 31);
    while (static_cast<int>(rows.size()) < count) {
        // Twelve clients share a cost object: clients 0 to 11 get 1, client 12 gets 2.
        const int costObject = 1 + client / 12;
        // Padded to three digits, so 7 becomes "CLIENTE 007" and the names sort as text in numeric
        // order up to 999.
        const QString name = QStringLiteral("CLIENTE %1").arg(client, 3, 10, QLatin1Char('0'));
        // Client 0 has 1 title, client 1 has 8 and client 2 has 6. Nine clients in a row go
        // through every number from 1 to 9.
        const int titles = 1 + (client * 7) % 9;
        for (int t = 0; t < titles && static_cast<int>(rows.size()) < count; ++t) {
            // The number is not reset for a new client, so no two clients share a title. The first
            // one is 1001.
            ++title;
            // Title 1001 has 3 rows, 1002 has 1 and 1003 has 2.
            const int settlements = 1 + (title % 3);
            for (int s = 0; s < settlements && static_cast<int>(rows.size()) < count; ++s) {
                // Title 1001 gives 37037 % 2000 = 1037 for its first row, then 259.25 - 60 =
                // 199.25. Amounts run from -60 to 439.75 in steps of a quarter, which a double
                // holds exactly, so totals gather no rounding error.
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
        // Values are given by position and must follow the column order above. Tests also rely on
        // that order by index, with VALOR at 3.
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
        // A text counts when it equals a whole printed entry. Part of one, such as "CLIENTE 00"
        // for "CLIENTE 001", is not found.
        if (pages.pageTexts(i).contains(text)) {
            found.push_back(i);
        }
    }
    return found;
}

double topOf(const report::PageList& pages, int page, const QString& text) {
    for (const report::Primitive& item : pages.page(page).items) {
        // The text is looked up for this page, and only for text items, so lines and other shapes
        // are passed over.
        if (item.kind == report::PrimitiveKind::Text && pages.textOf(item, page) == text) {
            return item.y;
        }
    }
    return -1;
}

} // namespace reporttest
