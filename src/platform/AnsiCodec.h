#pragma once
// The system's ANSI code page of the plant's workstations (Windows-1252): print files, register
// layouts and the text of serial and network devices. Kept here so that the bytes do not depend on the ICU data
// the Qt build happens to carry.
#include <QByteArray>
#include <QString>

namespace platform {

// Characters the code page lacks become "?", as the Windows conversion writes them.
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

}  // namespace platform
