#pragma once
// Files that the station keeps in the shared temporary folder (print files, the serial ports'
// settings) live in folders of their own that only this user can enter, so that nobody else can
// plant a link at a predictable name there. Create files in them with QIODevice::NewOnly
// (O_EXCL: an existing file or link is an error, never followed).
#include <QString>

namespace platform {

// Makes `path` a folder for this user alone: created with mode 0700 (parents as needed) when
// missing; an existing one must be a real folder, not a link, owned by this user, and loses any
// access others had. False, with the reason in `error`, when that cannot be.
bool privateFolder(const QString& path, QString* error = nullptr);

}  // namespace platform
