#include "plantdb/DateColumns.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QMap>
#include <QStringList>

#include "platform/DateTime.h"
#include "plantdb/PlantDb.h"
#include "plantdb/RawStatement.h"
#include "sql/Error.h"

namespace plantdb {
namespace {

// The process's date format with or without the time, and ISO texts.
const char* const kFormats[] = {"dd/MM/yyyy HH:mm:ss.zzz", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy",
                                "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"};

void textToDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]))
            .trimmed();
    if (text.isEmpty()) return sqlite3_result_null(ctx);  // Oracle's empty text is null
    bool isNumber = false;
    const double days = text.toDouble(&isNumber);
    if (isNumber) return sqlite3_result_double(ctx, days);
    for (const char* f : kFormats) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(f));
        if (dt.isValid()) return sqlite3_result_double(ctx, platform::DateTime::fromQDateTime(dt).days());
    }
    const QByteArray msg = QString("ORA-01858: a non-numeric character was found where a numeric was expected (%1)")
                               .arg(text)
                               .toUtf8();
    sqlite3_result_error(ctx, msg.constData(), -1);
}

struct Table {
    QString schema;
    QStringList dateColumns;
};

// DATE columns per table name; names found in more than one schema are left out, because a
// trigger's statements name their table without its schema.
QMap<QString, Table> dateTables(sqlite3* db) {
    QMap<QString, Table> tables;
    QStringList ambiguous;
    for (const QString& schema : schemaNames()) {
        RawStatement attached(db, "SELECT 1 FROM pragma_database_list WHERE name = ?1");
        attached.bind(1, schema);
        if (!attached.next()) continue;
        RawStatement st(db, QString("SELECT m.name, c.name, c.type FROM %1.sqlite_master m, "
                                    "pragma_table_info(m.name, '%1') c WHERE m.type = 'table'")
                                .arg(schema));
        QStringList seen;
        while (st.next()) {
            const QString table = st.text(0).toLower();
            if (!seen.contains(table)) {
                seen << table;
                if (tables.contains(table) && tables[table].schema != schema) ambiguous << table;
                tables[table].schema = schema;
            }
            if (st.text(2).toUpper() == "DATE") tables[table].dateColumns << st.text(1).toLower();
        }
    }
    for (const QString& t : ambiguous) tables.remove(t);
    return tables;
}

QString triggerSql(const QString& table, const Table& t, bool onUpdate) {
    QStringList when, set;
    for (const QString& c : t.dateColumns) {
        when << QString("typeof(NEW.%1) = 'text'").arg(c);
        set << QString("%1 = plantdb_text_to_date(%1)").arg(c);
    }
    return QString("CREATE TEMP TRIGGER IF NOT EXISTS %1_%2_texto_data AFTER %3 ON %4.%1 WHEN %5 "
                   "BEGIN UPDATE %1 SET %6 WHERE rowid = NEW.rowid; END;")
        .arg(table, onUpdate ? "upd" : "ins",
             onUpdate ? "UPDATE OF " + t.dateColumns.join(", ") : QStringLiteral("INSERT"), t.schema,
             when.join(" OR "), set.join(", "));
}

}  // namespace

void installDateConversion(sqlite3* db) {
    const int rc = sqlite3_create_function_v2(db, "plantdb_text_to_date", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                              nullptr, textToDate, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw sql::Error(QString("Não foi possível registrar plantdb_text_to_date: %1").arg(sqlite3_errstr(rc)));
    const QMap<QString, Table> tables = dateTables(db);
    QString script;
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if (it->dateColumns.isEmpty()) continue;
        script += triggerSql(it.key(), *it, false) + "\n" + triggerSql(it.key(), *it, true) + "\n";
    }
    if (!script.isEmpty()) execScript(db, script, "Conversão de datas");
}

}  // namespace plantdb
