#pragma once
// The system's ANSI code page of the plant's workstations (Windows-1252), which print files and
// register layouts are written in. Kept here so that the bytes do not depend on the ICU data
// the Qt build happens to carry.
#include <QByteArray>
#include <QString>

namespace labels {

// Characters the code page lacks become "?", as the Windows conversion writes them.
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

}  // namespace labels
