/*
 * Turns a printer text into the output that carries the label, and gives the time limits for
 * printing. The choice runs from a text printer through a network address and a port with options
 * to a plain port or file name. Bad port options still yield an output object, whose steps all
 * fail with the reason, so a caller handles them like a port that fails to open.
 */
#include "labels/SaidaImpressora.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include "labels/SaidaArquivo.h"
#include "labels/SaidaImpressoraTexto.h"
#include "labels/SaidaRede.h"
#include "labels/SaidaSerial.h"

namespace labels {

bool SaidaImpressora::falha(const QString& erro) {
    erro_ = erro;
    return false;
}

namespace {

// A route whose text is refused before any port is opened.
class SaidaRecusada final : public SaidaImpressora {
public:
    explicit SaidaRecusada(const QString& motivo) : motivo_(motivo) {}
    bool abrir() override { return falha(motivo_); }
    bool escrever(const QByteArray&) override { return falha(motivo_); }
    bool fechar() override { return falha(motivo_); }

private:
    QString motivo_;
};

}  // namespace

bool ehPortaRede(const QString& porta) {
    return porta.trimmed().startsWith(QStringLiteral("tcp://"), Qt::CaseInsensitive);
}

int LimiteEtiquetaMs() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ESTEIRA_LABEL_TIMEOUT_MS", &ok);
    // An unset, non-numeric, zero or negative setting falls back to the default, so the result is
    // always positive.
    return ok && ms > 0 ? ms : kLimiteEtiquetaMs;
}

// Multiplied in 64 bits, since three times a large int limit would overflow; the default 60000
// gives 45000 ms.
int PrazoImpressoraRedeMs() { return static_cast<int>(static_cast<qint64>(LimiteEtiquetaMs()) * 3 / 4); }

QString observacaoDaImpressora(const QString& porta) {
    if (!ehPortaRede(porta)) return {};
    const QUrl url(porta.trimmed(), QUrl::StrictMode);
    return url.query() == QLatin1String("status=off") ? QStringLiteral("sem consulta de status") : QString();
}

std::unique_ptr<SaidaImpressora> saidaImpressora(const QString& porta, bool impressoraTexto) {
    if (impressoraTexto) return std::make_unique<SaidaImpressoraTexto>();
    if (ehPortaRede(porta)) return std::make_unique<SaidaRede>(porta.trimmed());
    // The options' error is tested before status, so a text with bad options never reaches a port.
    if (OpcoesPorta opcoes; lerOpcoesPorta(porta, opcoes)) {
        if (!opcoes.erro.isEmpty()) return std::make_unique<SaidaRecusada>(opcoes.erro);
        if (opcoes.status) return std::make_unique<SaidaSerial>(caminhoPorta(opcoes.porta));
        return std::make_unique<SaidaArquivo>(caminhoPorta(opcoes.porta));
    }
    return std::make_unique<SaidaArquivo>(caminhoPorta(porta));
}

QString caminhoPorta(const QString& porta) {
    QString nome = porta.trimmed();
    if (OpcoesPorta opcoes; lerOpcoesPorta(nome, opcoes)) nome = opcoes.porta;
    // Tested before the file fallback, which would otherwise make a share name a file in the
    // working folder.
    if (nome.startsWith(QStringLiteral("\\\\"))) return {};
    if (nome.contains(u'/')) return nome;
    if (nome.endsWith(u':')) nome.chop(1);
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9])$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression com(QStringLiteral("^COM[1-9][0-9]*$"), QRegularExpression::CaseInsensitiveOption);
    // Windows counts parallel ports from 1 and the devices count from 0: "LPT1:" has lost its
    // colon by now and gives /dev/lp0.
    if (const auto m = lpt.match(nome); m.hasMatch()) return QStringLiteral("/dev/lp%1").arg(m.captured(1).toInt() - 1);
    if (nome.compare(QStringLiteral("PRN"), Qt::CaseInsensitive) == 0) return QStringLiteral("/dev/lp0");
    if (nome.compare(QStringLiteral("NUL"), Qt::CaseInsensitive) == 0) return QStringLiteral("/dev/null");
    if (com.match(nome).hasMatch()) {
        const QString dir = qEnvironmentVariable("ESTEIRA_SERIAL_DIR");
        // Upper case because device names are case-sensitive: "com3" gives /dev/COM3.
        return (dir.isEmpty() ? QStringLiteral("/dev") : dir) + u'/' + nome.toUpper();
    }
    return nome.isEmpty() ? QString() : QDir::current().filePath(nome);
}

}  // namespace labels
