#pragma once
// The error sound of the standard message window.
#include <QString>

namespace dialogs {

// The wave file to play: the environment variable ESTEIRA_SOM_ERRO when it is set, else
// "Erro.wav" in the program's folder.
QString ArquivoSomErro();

// Plays a wave file while the window is up. This build carries no audio back end (Qt Multimedia
// is not part of it), so Play() reports that nothing plays and the caller beeps instead.
class TPlayerErro {
public:
    QString FileName;
    bool Enabled = false;

    bool Play();
};

}  // namespace dialogs
