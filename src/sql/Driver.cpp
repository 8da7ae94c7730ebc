#include "sql/Driver.h"

#include "sql/Error.h"

namespace sql {

std::vector<Value> valuesInOrder(const QStringList& names, const std::vector<Param>& params,
                                 const QString& statement) {
    std::vector<Value> values;
    values.reserve(names.size());
    for (const QString& name : names) {
        const Param* found = nullptr;
        for (const Param& p : params)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0) found = &p;
        if (!found) throw Error(QString("No value for parameter '%1'").arg(name), statement);
        values.push_back(found->value);
    }
    return values;
}

}  // namespace sql
