/*
 * Parses the localisation file into one text table per language and answers lookups from the
 * selected one. A lookup falls back to the built-in text whenever the localiser is missing or
 * inactive, or has no entry. The current localiser is a plain pointer shared by the module.
 */
#include "platform/toolkit/TLocalizer.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace toolkit {

namespace {
TLocalizer*& currentLocalizer() {
    static TLocalizer* localizer = nullptr;
    return localizer;
}

// Shows only the file name without its folder, as in "x.ini, linha 3: ...".
[[noreturn]] void fail(const QString& path, int line, const QString& what) {
    QString message =
        QStringLiteral("%1, linha %2: %3").arg(QFileInfo(path).fileName()).arg(line).arg(what);
    throw std::runtime_error(message.toStdString());
}
} // namespace

void TLocalizer::LoadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw std::runtime_error(
            QStringLiteral("Não foi possível ler o arquivo %1.").arg(path).toStdString());
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // Sections are collected in a local list and replace languages_ only after the last line has
    // parsed, so a failure midway changes nothing.
    std::vector<Language> languages;
    int number = 0;
    for (const QString& raw : lines) {
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            // The length check refuses "[]", which would give an empty name.
            if (!line.endsWith(']') || line.size() < 3) {
                fail(path, number, QStringLiteral("seção mal formada"));
            }
            languages.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Refuses a line without '=' or with nothing before it. Only the first '=' splits, so "A =
        // b=c" maps A to "b=c".
        if (equals <= 0) {
            fail(path, number, QStringLiteral("esperado identificador=texto"));
        }
        if (languages.empty()) {
            fail(path, number, QStringLiteral("texto fora de uma seção de idioma"));
        }
        languages.back().texts.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    languages_ = std::move(languages);
    // The new file may hold fewer languages than the old one, so the kept index is fitted again.
    setLanguageIndex(index_);
}

QStringList TLocalizer::LanguageNames() const {
    QStringList names;
    for (const Language& language : languages_) {
        names << language.name;
    }
    return names;
}

void TLocalizer::setLanguageIndex(int index) {
    const int last = LanguageCount() - 1;
    // With two languages, 5 becomes 1 and -3 becomes 0. With none loaded, last is -1 and 5 is
    // kept, to be fitted when a file is loaded.
    index_ = index < 0 ? 0 : (index > last && last >= 0 ? last : index);
}

QString TLocalizer::Text(const QString& id, const QString& builtIn) const {
    // The range check also covers an empty language list.
    if (!active_ || index_ < 0 || index_ >= LanguageCount()) {
        return builtIn;
    }
    const auto& texts = languages_[static_cast<std::size_t>(index_)].texts;
    auto it = texts.constFind(id);
    // An entry with an empty text, "A=", counts as found and blanks the control's text.
    return it == texts.constEnd() ? builtIn : *it;
}

TLocalizer* TLocalizer::Current() {
    return currentLocalizer();
}

void TLocalizer::setCurrent(TLocalizer* localizer) {
    // The pointer is not owned: whoever sets it must set another or nullptr before destroying that
    // localiser.
    currentLocalizer() = localizer;
}

QString LocalizedText(const QString& id, const QString& builtIn) {
    TLocalizer* localizer = TLocalizer::Current();
    return localizer ? localizer->Text(id, builtIn) : builtIn;
}

} // namespace toolkit
