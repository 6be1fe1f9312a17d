#include "platform/suitedb/engine/TranslationCache.h"

#include "platform/suitedb/engine/RoutineRegistry.h"

namespace suitedb {

namespace {
// Keeps the cache bounded when a program builds many distinct texts.
constexpr qsizetype kMaxEntries = 4096;
} // namespace

TranslationCache& TranslationCache::instance() {
    static TranslationCache cache;
    return cache;
}

std::shared_ptr<const Translation> TranslationCache::translation(const QString& text) {
    const quint64 generation = routineGeneration();
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) {
            cache_.clear();
            generation_ = generation;
        }
        const auto it = cache_.constFind(text);
        if (it != cache_.cend()) {
            return it.value();
        }
    }
    auto made = std::make_shared<const Translation>(translateOracle(text));
    std::lock_guard lock(mutex_);
    ++made_;
    if (cache_.size() >= kMaxEntries) {
        cache_.clear();
    }
    cache_.insert(text, made);
    return made;
}

quint64 TranslationCache::translationsMade() const {
    std::lock_guard lock(mutex_);
    return made_;
}

void TranslationCache::clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

} // namespace suitedb
