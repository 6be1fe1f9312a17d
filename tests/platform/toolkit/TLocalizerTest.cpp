/*
 * Loads small translation files into a TLocalizer and checks which text it answers for a key.
 * Sections are languages, numbered from 0 in file order, and the caller's built-in text is
 * returned while the localizer is inactive or the key is unknown. A file that fails to load leaves
 * the earlier texts in use.
 */
#include "platform/toolkit/TLocalizer.h"

#include "tests/support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace toolkit;

namespace {

// Opening for writing truncates, so each call replaces the previous file. The QFile closes on
// return, which puts the content on disk before the path is used.
QString write(const testsupport::TempDir& dir, const QByteArray& content) {
    const QString path = dir.file("traducaodevexpress.ini");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

TEST(TLocalizerTest, SelectsTheLanguageByPositionAndFallsBackToBuiltInTexts) {
    testsupport::TempDir dir;
    TLocalizer localizer;
    localizer.LoadFromFile(write(dir, "; textos\n[Portuguese]\nDateEditToday=Hoje\n\n"
                                      "[English]\n  DateEditToday = Today \n# x\n"
                                      "DateEditClear=Clear\n[Spanish]\nDateEditToday=Hoy\n"));
    EXPECT_EQ(localizer.LanguageNames(), (QStringList{"Portuguese", "English", "Spanish"}));
    localizer.setLanguageIndex(1);
    EXPECT_EQ(localizer.Text("DateEditToday", "Today?"), "Today?"); // not active yet
    localizer.setActive(true);
    EXPECT_EQ(localizer.Text("DateEditToday", "x"), "Today");
    EXPECT_EQ(localizer.Text("Unknown", "Built in"), "Built in");
    // An index past the end is brought back to the last language: 9 becomes 2 with three sections.
    localizer.setLanguageIndex(9);
    EXPECT_EQ(localizer.LanguageIndex(), 2);
    EXPECT_EQ(localizer.Text("DateEditToday", "x"), "Hoy");

    TLocalizer::setCurrent(&localizer);
    EXPECT_EQ(LocalizedText("DateEditToday", "x"), "Hoy");
    // The current localizer is a plain pointer to a local object, so it is cleared before that
    // object goes away.
    TLocalizer::setCurrent(nullptr);
    EXPECT_EQ(LocalizedText("DateEditToday", "x"), "x");
}

TEST(TLocalizerTest, WithFewerLanguagesTheLastIsTaken) {
    testsupport::TempDir dir;
    TLocalizer localizer;
    localizer.LoadFromFile(write(dir, "[Only]\nA=Um\n"));
    localizer.setLanguageIndex(1);
    localizer.setActive(true);
    EXPECT_EQ(localizer.Text("A", "a"), "Um");
}

TEST(TLocalizerTest, MalformedFilesAreRejectedNamingTheLineAndKeepThePreviousTexts) {
    testsupport::TempDir dir;
    TLocalizer localizer;
    localizer.LoadFromFile(write(dir, "[P]\nA=Um\n"));
    localizer.setActive(true);
    struct Case {
        QByteArray content;
        std::string expected;
    };
    for (const Case& c :
         {Case{"[P]\nA=1\nsem igual\n", "linha 3"},
          Case{"A=1\n", "linha 1: texto fora de uma seção"},
          Case{"[P\nA=1\n", "linha 1: seção mal formada"}, Case{"[P]\n=sem nome\n", "linha 2"}}) {
        try {
            localizer.LoadFromFile(write(dir, c.content));
            ADD_FAILURE() << "accepted " << c.content.constData();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        EXPECT_EQ(localizer.Text("A", "a"), "Um");
    }
    EXPECT_THROW(localizer.LoadFromFile(dir.file("missing.ini")), std::runtime_error);
}

} // namespace
