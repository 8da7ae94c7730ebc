#include "sql/odbc/OdbcConnectString.h"

#include <QStringList>

namespace sql::odbc {
namespace {

// Values that would end the attribute early go in braces, a closing brace doubled.
QString attributeValue(const QString& v) {
    if (!v.contains(u';') && !v.contains(u'{') && !v.contains(u'}') && v.trimmed() == v) return v;
    return u'{' + QString(v).replace(QStringLiteral("}"), QStringLiteral("}}")) + u'}';
}

// Splits at ";" outside braces; each piece keeps its text as written.
QStringList attributes(const QString& s) {
    QStringList out;
    QString current;
    bool braced = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (braced && c == u'}' && i + 1 < s.size() && s[i + 1] == u'}') {
            current += u"}}";
            ++i;
            continue;
        }
        if (c == u'{') braced = true;
        if (c == u'}') braced = false;
        if (c == u';' && !braced) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

}  // namespace

QString connectionString(const QString& database, const QString& user, const QString& password) {
    QString s = database;
    if (!s.isEmpty() && !s.trimmed().endsWith(u';')) s += u';';
    if (!user.isEmpty()) s += "UID=" + attributeValue(user) + u';';
    if (!password.isEmpty()) s += "PWD=" + attributeValue(password) + u';';
    return s;
}

QString withoutPassword(const QString& connectionString) {
    QStringList parts = attributes(connectionString);
    for (QString& part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = part.left(eq).trimmed();
        if (key.compare("PWD", Qt::CaseInsensitive) == 0 || key.compare("PASSWORD", Qt::CaseInsensitive) == 0)
            part = part.left(eq + 1) + "***";
    }
    return parts.join(u';');
}

}  // namespace sql::odbc
