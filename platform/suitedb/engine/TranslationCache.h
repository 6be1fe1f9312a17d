#pragma once
// Translations of Oracle texts, shared by every connection of the process and keyed by the
// exact text: preparing a text again costs a hash look-up, not a new translation.
#include "platform/suitedb/engine/OracleTranslator.h"

#include <QHash>
#include <memory>
#include <mutex>

namespace suitedb {

class TranslationCache {
public:
    static TranslationCache& instance();

    // The translation of a text, made on first use. Registering routines empties the cache,
    // since routine names change what a text means. A translation that typed operands by the
    // columns of tables is made again when `tables` (the caller's database) no longer matches.
    std::shared_ptr<const Translation> translation(const QString& text,
                                                   const ResultShape::TableColumns& tables = {});
    // How many translations were made since start-up (tests and benchmarks read it).
    quint64 translationsMade() const;
    void clear();

private:
    mutable std::mutex mutex_;
    QHash<QString, std::shared_ptr<const Translation>> cache_;
    quint64 generation_ = 0;
    quint64 made_ = 0;
};

} // namespace suitedb
