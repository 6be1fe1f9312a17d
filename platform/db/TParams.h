#pragma once
// The parameters of a query, one per distinct name, found without regard to case.
#include "platform/db/TParam.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace db {

class TParams {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TParam& Items(int index);
    const TParam& Items(int index) const;
    TParam& operator[](int index) { return Items(index); }
    // Throws EDatabaseError "Parameter 'X' not found".
    TParam& ParamByName(const QString& name);
    const TParam& ParamByName(const QString& name) const;
    TParam* FindParam(const QString& name);
    const TParam* FindParam(const QString& name) const;
    // Rebuilds the list for these names; parameters whose names remain keep their object
    // (references stay valid) and value, the others are dropped.
    void Rebuild(const QStringList& names);

private:
    int indexOf(const QString& name) const;

    std::vector<std::unique_ptr<TParam>> items_;
};

} // namespace db
