/*
 * Keeps texts per language for object properties and for messages, and writes the property texts
 * into their targets each time the language is set. Linking to a dispatcher registers the table
 * there and takes over its current language; after that the dispatcher calls setActiveLanguage
 * until the table is unlinked or destroyed.
 */
#include "platform/toolkit/TsiLang.h"

#include "platform/toolkit/TsiLangDispatcher.h"

#include <QVariant>

namespace toolkit {

TsiLang::TsiLang(QObject* parent) : QObject(parent) {}

TsiLang::~TsiLang() {
    if (dispatcher_) {
        dispatcher_->Unregister(this);
    }
}

void TsiLang::setLangDispatcher(TsiLangDispatcher* dispatcher) {
    if (dispatcher_ == dispatcher) {
        return;
    }
    // The old dispatcher has to drop this table first, or it would go on pushing its own language
    // into it.
    if (dispatcher_) {
        dispatcher_->Unregister(this);
    }
    dispatcher_ = dispatcher;
    if (dispatcher_) {
        dispatcher_->Register(this);
        setActiveLanguage(dispatcher_->ActiveLanguage());
    }
}

void TsiLang::AddProperty(QObject* target, const QByteArray& property, const QStringList& texts) {
    items_.push_back({target, property, texts});
    if (target) {
        target->setProperty(property.constData(), textFor(texts));
    }
}

void TsiLang::AddMessage(const QStringList& texts) {
    if (!texts.isEmpty()) {
        messages_.insert(texts.front(), texts);
    }
}

QString TsiLang::textFor(const QStringList& texts) const {
    // With three texts, language 2 gives texts[1], while 0 or 5 falls back to texts[0]; an empty
    // list gives an empty string.
    if (activeLanguage_ >= 1 && activeLanguage_ <= texts.size()) {
        return texts[activeLanguage_ - 1];
    }
    return texts.value(0);
}

void TsiLang::setActiveLanguage(int language) {
    activeLanguage_ = language;
    for (const Item& item : items_) {
        if (item.target) {
            item.target->setProperty(item.property.constData(), textFor(item.texts));
        }
    }
}

QString TsiLang::TranslateMessage(const QString& portuguese) const {
    auto it = messages_.constFind(portuguese);
    return it == messages_.constEnd() ? QString() : textFor(*it);
}

} // namespace toolkit
