#include "dialogs/TPlayerErro.h"

#include <QCoreApplication>
#include <QDir>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace dialogs {

namespace {

std::function<bool()>& saidaDeAudio() {
    static std::function<bool()> haSaida = [] { return !QMediaDevices::audioOutputs().isEmpty(); };
    return haSaida;
}

}  // namespace

QString ArquivoSomErro() {
    const QString configured = qEnvironmentVariable("ESTEIRA_SOM_ERRO");
    if (!configured.isEmpty()) return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Erro.wav"));
}

TPlayerErro::TPlayerErro() = default;
TPlayerErro::~TPlayerErro() = default;

void TPlayerErro::setSaidaDeAudio(std::function<bool()> haSaida) {
    saidaDeAudio() = haSaida ? std::move(haSaida) : [] { return !QMediaDevices::audioOutputs().isEmpty(); };
}

bool TPlayerErro::Tocando() const { return efeito_ && efeito_->status() == QSoundEffect::Ready; }

bool TPlayerErro::Play() {
    if (!saidaDeAudio()()) return false;
    efeito_ = std::make_unique<QSoundEffect>();
    falhou_ = false;
    QSoundEffect* efeito = efeito_.get();
    const auto falhar = [this, efeito](const char* porque) {
        if (falhou_ || efeito_.get() != efeito) return;
        falhou_ = true;
        qWarning("Error sound \"%s\" %s", qUtf8Printable(FileName), porque);
        if (falha_) falha_();
    };
    // The file is decoded in the background; one that cannot be played falls back to the beep,
    // and so does one whose decoding stalls (a damaged file may never finish loading).
    QObject::connect(efeito, &QSoundEffect::statusChanged, efeito, [efeito, falhar] {
        if (efeito->status() == QSoundEffect::Error) falhar("cannot be played");
    });
    QTimer::singleShot(kPrazoCarga, efeito, [efeito, falhar] {
        if (efeito->status() != QSoundEffect::Ready) falhar("did not load in time");
    });
    efeito->setSource(QUrl::fromLocalFile(FileName));
    efeito->play();
    return true;
}

}  // namespace dialogs
