#pragma once
// The language dispatcher: holds the languages (1-based) and the active one, and forwards every
// change of the active language to each translation table registered with it.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace toolkit {

class TsiLang;

class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject* parent = nullptr);
    ~TsiLangDispatcher() override;

    int NumOfLanguages() const { return langNames_.size(); }
    // Sets the language names; their count is the number of languages.
    void setLangNames(const QStringList& names) { langNames_ = names; }
    const QStringList& LangNames() const { return langNames_; }
    // The active language, 1-based. Any number is kept as given; a table shows its design
    // language (the first) for a number it has no column for.
    int ActiveLanguage() const { return activeLanguage_; }
    void setActiveLanguage(int language);
    // Name of the active language, empty when the number is outside the languages.
    QString ActiveLanguageName() const;

    // Called by the translation tables themselves.
    void Register(TsiLang* table);
    void Unregister(TsiLang* table);
    int RegisteredCount() const;

    // The text for the active language of a Portuguese message text (captions and buttons of
    // message boxes), from the first registered table that carries it; empty when none does.
    QString TranslateMessageText(const QString& portuguese) const;

signals:
    void languageChanged(int language);

private:
    QStringList langNames_;
    int activeLanguage_ = 1;
    std::vector<QPointer<TsiLang>> tables_;
};

} // namespace toolkit
