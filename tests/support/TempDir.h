#pragma once
#include <QTemporaryDir>
#include <QString>

// A scratch folder removed with the test.
struct TempDir {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};
