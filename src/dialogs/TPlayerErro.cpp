#include "dialogs/TPlayerErro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>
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

// A RIFF/WAVE file with its format and data chunks. Qt's decoder can wait forever on a file
// that is cut short or holds no chunks, keeping its sample for the life of the process.
bool pareceWave(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray cabecalho = f.read(12);
    if (cabecalho.size() < 12 || !cabecalho.startsWith("RIFF") || cabecalho.mid(8, 4) != "WAVE") return false;
    bool formato = false;
    qint64 pos = 12;
    while (pos + 8 <= f.size()) {
        if (!f.seek(pos)) return false;
        const QByteArray chunk = f.read(8);
        if (chunk.size() < 8) return false;
        const quint32 tamanho = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("fmt ")) formato = tamanho >= 16;
        if (chunk.startsWith("data")) return formato && tamanho > 0 && pos + 8 + tamanho <= f.size();
        pos += 8 + tamanho + (tamanho & 1);
    }
    return false;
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
    if (!saidaDeAudio()() || !pareceWave(FileName)) return false;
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
