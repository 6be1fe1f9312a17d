/*
 * Holds the active language number and pushes each change into the registered tables before it
 * emits languageChanged, so listeners find the texts already switched. Tables are kept as weak
 * pointers in order of registration, and that order decides which one answers a message lookup.
 */
#include "platform/toolkit/TsiLangDispatcher.h"

#include "platform/toolkit/TsiLang.h"

#include <algorithm>

namespace toolkit {

TsiLangDispatcher::TsiLangDispatcher(QObject* parent) : QObject(parent) {}

TsiLangDispatcher::~TsiLangDispatcher() {
    // Unlinking a table calls back into Unregister, which erases from tables_, so the loop must
    // walk a copy.
    auto tables = tables_;
    for (const QPointer<TsiLang>& table : tables) {
        if (table) {
            table->setLangDispatcher(nullptr);
        }
    }
}

void TsiLangDispatcher::setActiveLanguage(int language) {
    activeLanguage_ = language;
    auto tables = tables_;
    for (const QPointer<TsiLang>& table : tables) {
        if (table) {
            table->setActiveLanguage(language);
        }
    }
    emit languageChanged(language);
}

QString TsiLangDispatcher::ActiveLanguageName() const {
    if (activeLanguage_ < 1 || activeLanguage_ > langNames_.size()) {
        return {};
    }
    return langNames_[activeLanguage_ - 1];
}

void TsiLangDispatcher::Register(TsiLang* table) {
    // Removing first keeps one entry per table; a table registered again moves to the end of the
    // lookup order.
    Unregister(table);
    tables_.emplace_back(table);
}

void TsiLangDispatcher::Unregister(TsiLang* table) {
    std::erase_if(tables_,
                  [table](const QPointer<TsiLang>& p) { return p.isNull() || p == table; });
}

int TsiLangDispatcher::RegisteredCount() const {
    return static_cast<int>(std::count_if(tables_.begin(), tables_.end(),
                                          [](const QPointer<TsiLang>& p) { return !p.isNull(); }));
}

QString TsiLangDispatcher::TranslateMessageText(const QString& portuguese) const {
    for (const QPointer<TsiLang>& table : tables_) {
        if (table) {
            QString text = table->TranslateMessage(portuguese);
            // An empty text counts as not found, so a later table can still supply one.
            if (!text.isEmpty()) {
                return text;
            }
        }
    }
    return {};
}

} // namespace toolkit
