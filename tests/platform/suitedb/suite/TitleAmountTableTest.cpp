// The packed table of title amounts: every entry found again after the index grows, a title that
// does not exist kept apart from one never asked for, the same title at two dates kept apart.
#include "platform/suitedb/suite/TitleAmountTable.h"

#include <gtest/gtest.h>

namespace {

using suitedb::TitleAmounts;
using suitedb::TitleAmountTable;

TitleAmounts valores(qint64 titulo) {
    TitleAmounts t;
    t.face = double(titulo) + 0.25;
    t.received = 1.5;
    t.open = double(titulo) - 1.25;
    t.index = int(titulo % 7);
    t.company = int(titulo % 3);
    t.dueDate = 46000 + double(titulo % 30);
    return t;
}

TEST(TitleAmountTableTest, EntriesAreFoundAgainAsTheTableGrows) {
    TitleAmountTable tabela;
    const double dia = 46371;
    const int n = 50000; // many blocks and several growths of the index
    for (qint64 titulo = 1; titulo <= n; ++titulo) {
        ASSERT_EQ(tabela.find(titulo, dia), nullptr);
        tabela.insert(titulo, dia,
                      titulo % 10 == 0 ? std::nullopt : std::optional(valores(titulo)));
    }
    // Keys that differ only in the date, and a title that does not exist.
    tabela.insert(5, dia + 1, valores(99));
    EXPECT_EQ(tabela.size(), std::size_t(n + 1));
    for (qint64 titulo = 1; titulo <= n; ++titulo) {
        const std::optional<TitleAmounts>* achado = tabela.find(titulo, dia);
        ASSERT_NE(achado, nullptr) << titulo;
        if (titulo % 10 == 0) {
            EXPECT_FALSE(achado->has_value()) << titulo;
        } else {
            ASSERT_TRUE(achado->has_value()) << titulo;
            EXPECT_EQ((*achado)->face, valores(titulo).face);
            EXPECT_EQ((*achado)->dueDate, valores(titulo).dueDate);
            EXPECT_EQ((*achado)->index, valores(titulo).index);
        }
    }
    EXPECT_EQ((*tabela.find(5, dia + 1))->face, valores(99).face);
    EXPECT_EQ((*tabela.find(5, dia))->face, valores(5).face);
    EXPECT_EQ(tabela.find(n + 1, dia), nullptr);
    EXPECT_EQ(tabela.find(6, dia + 1), nullptr);
    tabela.clear();
    EXPECT_EQ(tabela.size(), 0u);
    EXPECT_EQ(tabela.find(1, dia), nullptr);
    tabela.insert(1, dia, valores(1));
    EXPECT_EQ((*tabela.find(1, dia))->open, valores(1).open);
}

} // namespace
