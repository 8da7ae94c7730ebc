#pragma once
// The error sound of the standard message window.
#include <QString>
#include <functional>
#include <memory>

class QSoundEffect;

namespace dialogs {

// The wave file to play: the environment variable ESTEIRA_SOM_ERRO when it is set, else
// "Erro.wav" in the program's folder.
QString ArquivoSomErro();

// Plays a wave file while its owner (the message window) lives, without ever blocking the caller.
class TPlayerErro {
public:
    TPlayerErro();
    ~TPlayerErro();
    TPlayerErro(const TPlayerErro&) = delete;
    TPlayerErro& operator=(const TPlayerErro&) = delete;

    QString FileName;
    bool Enabled = false;

    // Starts playing FileName and returns at once: false when it cannot start (no audio output,
    // not a whole wave file).
    // A file that then turns out not to play (not a wave file, a device error, no sound within
    // a second) calls the fallback set with setFalha once, on the main thread.
    bool Play();
    void setFalha(std::function<void()> falha) { falha_ = std::move(falha); }
    // The file was decoded and handed to the audio output.
    bool Tocando() const;

    // Whether the machine has an audio output; replaceable so that a machine without speakers
    // can still show what is played.
    static void setSaidaDeAudio(std::function<bool()> haSaida);

private:
    static constexpr int kPrazoCarga = 1000;  // ms for the file to decode before the beep
    std::unique_ptr<QSoundEffect> efeito_;
    std::function<void()> falha_;
    bool falhou_ = false;
};

}  // namespace dialogs
