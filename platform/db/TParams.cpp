/*
 * Keeps parameters as separately owned objects in list order and finds them by linear search. Name
 * lookups go through indexOf, which gives -1 for a miss; FindParam turns that into nullptr and
 * ParamByName into an exception. The non-const overloads of Items and ParamByName reuse the const
 * ones, so the checks exist once.
 */
#include "platform/db/TParams.h"

#include "platform/db/DatabaseError.h"

namespace db {

TParam& TParams::Items(int index) {
    return const_cast<TParam&>(std::as_const(*this).Items(index));
}

const TParam& TParams::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw EDatabaseError(
            QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
    }
    return *items_[index];
}

TParam& TParams::ParamByName(const QString& name) {
    return const_cast<TParam&>(std::as_const(*this).ParamByName(name));
}

const TParam& TParams::ParamByName(const QString& name) const {
    const TParam* param = FindParam(name);
    if (param == nullptr) {
        throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name).toStdString());
    }
    return *param;
}

TParam* TParams::FindParam(const QString& name) {
    const int i = indexOf(name);
    return i < 0 ? nullptr : items_[i].get();
}

const TParam* TParams::FindParam(const QString& name) const {
    const int i = indexOf(name);
    return i < 0 ? nullptr : items_[i].get();
}

void TParams::Rebuild(const QStringList& names) {
    std::vector<std::unique_ptr<TParam>> rebuilt;
    rebuilt.reserve(names.size());
    for (const QString& name : names) {
        const int i = indexOf(name);
        rebuilt.push_back(i >= 0 ? std::move(items_[i]) : std::make_unique<TParam>(name));
        if (i >= 0) {
            // The emptied slot must go before the next lookup, because indexOf dereferences each
            // element. From A, B, C, the names C, D give the old C and a new D; A and B die when
            // items_ is replaced.
            items_.erase(items_.begin() + i);
        }
    }
    items_ = std::move(rebuilt);
}

int TParams::indexOf(const QString& name) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->Name().compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace db
