#pragma once
// The translation table of one window: texts of properties of its objects, and message texts,
// in every language (index 0 = language 1, the design language). Linked to a dispatcher, it
// follows every change of the dispatcher's active language.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace toolkit {

class TsiLangDispatcher;

class TsiLang : public QObject {
    Q_OBJECT
public:
    explicit TsiLang(QObject* parent = nullptr);
    ~TsiLang() override;

    // Links the table to a dispatcher (nullptr unlinks) and applies its active language.
    void setLangDispatcher(TsiLangDispatcher* dispatcher);
    TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }

    // A property of `target` (e.g. "windowTitle", "text", "toolTip") and its text per language.
    void AddProperty(QObject* target, const QByteArray& property, const QStringList& texts);
    // A message text (caption or button of a message box) per language; texts[0] is the key.
    void AddMessage(const QStringList& texts);

    int ActiveLanguage() const { return activeLanguage_; }
    // Writes the texts of `language` (1-based) into the properties; a language the table has no
    // text for shows the design language.
    void setActiveLanguage(int language);
    // The message text for the active language, empty when the table does not carry it.
    QString TranslateMessage(const QString& portuguese) const;

private:
    struct Item {
        QPointer<QObject> target;
        QByteArray property;
        QStringList texts;
    };
    QString textFor(const QStringList& texts) const;

    QPointer<TsiLangDispatcher> dispatcher_;
    std::vector<Item> items_;
    QHash<QString, QStringList> messages_;
    int activeLanguage_ = 1;
};

} // namespace toolkit
