#pragma once
// Replaces built-in texts of the toolkit's own controls from a localisation file
// ("traducaodevexpress.ini"). File form, UTF-8:
//
//   ; comment (also '#')
//   [Portuguese]            one section per language, in the order of the file
//   DateEditToday=Hoje      text identifier of a control text = replacement text
//   [English]
//   DateEditToday=Today
//
// Blank lines are ignored; identifiers and texts are trimmed; a later entry of the same
// identifier in a section replaces the earlier one. Any other line is an error that names the
// file line. Controls ask LocalizedText(identifier, built-in text).
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace toolkit {

class TLocalizer {
public:
    // Reads the file (shared reading; nothing is locked). Throws std::runtime_error with the
    // file name and line for a file that cannot be read or has a malformed line; the localiser
    // keeps its previous contents then.
    void LoadFromFile(const QString& path);
    int LanguageCount() const { return static_cast<int>(languages_.size()); }
    QStringList LanguageNames() const;
    // Selects the language at this position counted from 0; past the end, the last one.
    void setLanguageIndex(int index);
    int LanguageIndex() const { return index_; }
    bool Active() const { return active_; }
    void setActive(bool active) { active_ = active; }

    // The replacement for `id` in the selected language when active, else `builtIn`.
    QString Text(const QString& id, const QString& builtIn) const;

    // The localiser the toolkit's controls consult (one per module); nullptr when none.
    static TLocalizer* Current();
    static void setCurrent(TLocalizer* localizer);

private:
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };
    std::vector<Language> languages_;
    int index_ = 0;
    bool active_ = false;
};

// The text a control shows: the current localiser's replacement, or the built-in text.
QString LocalizedText(const QString& id, const QString& builtIn);

} // namespace toolkit
