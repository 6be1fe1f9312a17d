/*
 * Attaches translation tables to windows and switches language through a shared TsiLangDispatcher.
 * Each TsiLang holds the texts of its window in language order and registers with the dispatcher,
 * which passes on every change of language and also translates message texts. Languages are
 * numbered from 1, the first being the design language that stands in for missing texts. Windows
 * and dispatcher may be destroyed in either order.
 */
#include "platform/toolkit/TsiLang.h"

#include "platform/toolkit/TMessageService.h"
#include "platform/toolkit/TsiLangDispatcher.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace toolkit;

namespace {

struct Translated {
    explicit Translated(TsiLangDispatcher* dispatcher) {
        label = new QLabel(&window);
        // The table is a child of the window and is destroyed with it, which is what takes it off
        // the dispatcher's count.
        auto* table = new TsiLang(&window);
        table->AddProperty(&window, "windowTitle", {"Relatorio", "Reporte", "Report"});
        // There are only two texts here on purpose: language 3 has none for the label and must
        // fall back to "&Sair".
        table->AddProperty(label, "text", {"&Sair", "&Salir"});
        table->AddMessage({"Aviso", "Advertencia", "Warning"});
        // The texts are all in place by now, so a window built after a change of language can come
        // up translated.
        table->setLangDispatcher(dispatcher);
    }
    QWidget window;
    QLabel* label;
};

std::unique_ptr<TsiLangDispatcher> threeLanguages() {
    auto dispatcher = std::make_unique<TsiLangDispatcher>();
    dispatcher->setLangNames({"Portuguese", "Spanish", "English"});
    return dispatcher;
}

TEST(TsiLangTest, EveryRegisteredWindowFollowsTheActiveLanguage) {
    auto dispatcher = threeLanguages();
    EXPECT_EQ(dispatcher->NumOfLanguages(), 3);
    EXPECT_EQ(dispatcher->ActiveLanguage(), 1);
    Translated a(dispatcher.get());
    Translated b(dispatcher.get());
    EXPECT_EQ(a.window.windowTitle(), "Relatorio");
    dispatcher->setActiveLanguage(3);
    EXPECT_EQ(a.window.windowTitle(), "Report");
    EXPECT_EQ(b.window.windowTitle(), "Report");
    EXPECT_EQ(dispatcher->ActiveLanguageName(), "English");
    // A text missing for the language shows the design language.
    EXPECT_EQ(a.label->text(), "&Sair");
    dispatcher->setActiveLanguage(2);
    EXPECT_EQ(b.window.windowTitle(), "Reporte");
    EXPECT_EQ(b.label->text(), "&Salir");
}

TEST(TsiLangTest, WindowCreatedAfterTheChangeComesUpInTheActiveLanguage) {
    auto dispatcher = threeLanguages();
    dispatcher->setActiveLanguage(2);
    Translated late(dispatcher.get());
    EXPECT_EQ(late.window.windowTitle(), "Reporte");
}

TEST(TsiLangTest, LanguageOutsideTheTableIsKeptAndShowsTheDesignLanguage) {
    auto dispatcher = threeLanguages();
    Translated window(dispatcher.get());
    // With three languages the valid numbers are 1 to 3. These lie just below, just above and well
    // outside; the number is kept as given while the texts return to the first language.
    for (int language : {0, 4, -7}) {
        dispatcher->setActiveLanguage(language);
        EXPECT_EQ(dispatcher->ActiveLanguage(), language);
        EXPECT_EQ(window.window.windowTitle(), "Relatorio");
        EXPECT_TRUE(dispatcher->ActiveLanguageName().isEmpty());
    }
}

TEST(TsiLangTest, DestroyedWindowsLeaveTheDispatcherAndTheDispatcherMayGoFirst) {
    auto dispatcher = threeLanguages();
    auto first = std::make_unique<Translated>(dispatcher.get());
    {
        Translated second(dispatcher.get());
        EXPECT_EQ(dispatcher->RegisteredCount(), 2);
    }
    EXPECT_EQ(dispatcher->RegisteredCount(), 1);
    dispatcher->setActiveLanguage(3);
    // The table in `first` is still attached here. It must forget the dispatcher, keep the last
    // texts shown and later be destroyed without reaching for it.
    dispatcher.reset();
    EXPECT_EQ(first->window.windowTitle(), "Report");
    first.reset();
}

TEST(TsiLangTest, MessageTextsFollowTheLanguageThroughTheDispatcher) {
    auto dispatcher = threeLanguages();
    Translated window(dispatcher.get());
    EXPECT_EQ(dispatcher->TranslateMessageText("Aviso"), "Aviso");
    dispatcher->setActiveLanguage(3);
    EXPECT_EQ(dispatcher->TranslateMessageText("Aviso"), "Warning");
    // An unknown text gives an empty string, which the message service takes as no translation.
    EXPECT_EQ(dispatcher->TranslateMessageText("Erro"), "");

    TMessageService& service = TMessageService::instance();
    service.reset();
    service.setResponder([](const TMessageRecord&) { return mrOk; });
    // The lambda holds a raw pointer while the service outlives this test, hence the reset at the
    // end, with the dispatcher still alive.
    service.setTranslator(
        [d = dispatcher.get()](const QString& pt) { return d->TranslateMessageText(pt); });
    MessageDlg("x", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    EXPECT_EQ(service.messages().back().caption, "Warning");
    service.reset();
}

} // namespace
