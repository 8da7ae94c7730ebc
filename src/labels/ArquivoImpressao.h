#pragma once
// The print file of a register-and-field label: its folder, its name and its creation.
#include <QFile>
#include <QString>

namespace labels {

// Creates the box's print file, empty and open for writing, in "<tmp>/KORVA/" (a folder only this
// user can enter): "etiqueta_<box>", or with the local time appended while a file of that name
// exists, at most 10 renames. The name is taken by an exclusive creation, so a file that another
// station creates at the same moment moves this one to the next name instead of failing it, and a
// link planted at the name is never followed. Throws ErroImpressao when the file cannot be
// created and SilentAbort when every name is taken.
void CriarArquivoImpressao(const QString& numeroCaixa, QFile& saida);

}  // namespace labels
