/*
 * Looks a text up under the mutex and, on a miss, translates it with the mutex released, so a slow
 * translation holds up no other thread. Each look-up first compares the routine generation, and a
 * change drops the whole table before it is read.
 */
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

std::shared_ptr<const Translation>
TranslationCache::translation(const QString& text, const ResultShape::TableColumns& tables) {
    const quint64 generation = routineGeneration();
    std::shared_ptr<const Translation> cached;
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) {
            cache_.clear();
            generation_ = generation;
        }
        cached = cache_.value(text);
    }
    if (cached && schemaMatches(*cached, tables)) {
        return cached;
    }
    auto made = std::make_shared<const Translation>(translateOracle(text, tables));
    std::lock_guard lock(mutex_);
    ++made_;
    if (cache_.size() >= kMaxEntries) {
        cache_.clear();
    }
    // Threads that miss on the same text at once each translate it; the later insert replaces the
    // earlier, and every caller keeps its own result through the shared pointer.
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
