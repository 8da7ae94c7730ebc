#include "plantdb/ErrorWording.h"

#include <QRegularExpression>

namespace plantdb {
namespace {

// ORA-20000 .. ORA-20999 are raised by the suite's own code with a text meant for the operator;
// it runs up to the next error code of the stack, or to the end.
QString applicationText(const QString& technical) {
    const QRegularExpression code(QStringLiteral("ORA-20\\d{3}: ?"));
    const QRegularExpressionMatch m = code.match(technical);
    if (!m.hasMatch()) return {};
    const int start = m.capturedEnd();
    const QRegularExpression next(QStringLiteral("\\s*ORA-\\d{5}"));
    const QRegularExpressionMatch n = next.match(technical, start);
    const int end = n.hasMatch() ? n.capturedStart() : int(technical.size());
    return technical.mid(start, end - start).trimmed();
}

}  // namespace

QString operatorWording(const QString& technical, const std::vector<ErrorPattern>& patterns) {
    const QString own = applicationText(technical);
    if (!own.isEmpty()) return own;
    for (const ErrorPattern& p : patterns)
        if (!p.fragment.isEmpty() && technical.contains(p.fragment, Qt::CaseSensitive)) return p.wording;
    return technical.trimmed();
}

}  // namespace plantdb
