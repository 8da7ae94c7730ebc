#pragma once
// The embedded plant database: a main SQLite file holding the schema list, the marker table and
// DUAL, and one file per schema beside it ("<main file>.<schema>"), attached by the sqlite driver
// under the schema's name. Its stored routines run as functions of each connection.
#include <QString>
#include <QStringList>

namespace plantdb {

// Schemas in creation order.
QStringList schemaNames();

// File of one schema: the main file's path followed by "." and the schema name.
QString schemaFilePath(const QString& mainPath, const QString& schema);

// Creates an empty plant database at path, with the demo plant when demo is set. An existing
// file (plant database or not) is replaced only when overwrite is set; otherwise sql::Error names
// it. On failure no file of the new database is left behind. Its files (and their logs) are
// created readable by their owner and group only (0640), the folders it makes 0750.
void create(const QString& path, bool demo, bool overwrite = false);

// Makes path a folder, with its missing parents, each one made with mode 0750 whatever the
// umask; folders that exist stay as they are. False when it cannot be.
bool createFolder(const QString& path);

// Reschedules a demo plant for the current day (its orders, lots and slaughter day), so that a
// station started today finds its orders. Returns false for a plant without demo.
bool moveDemoToToday(const QString& path);

// The file is an SQLite database created by create().
bool isPlantDatabase(const QString& path);

// Installs the connection hook of the sqlite driver once per process: per-connection tables
// (KORVA.KORVA_SESSION, KORVA.CLAUSULA_IN), the box-cancellation trigger and the stored routines.
void registerHooks();

}  // namespace plantdb
