/*
 * Finds the port a scale sends on by listening: the first port that delivers any text is taken for
 * it. The search opens one name after another on the same port object, and a find that differs
 * from the configured name goes to the database.
 */
#include "devices/DeteccaoBalanca.h"

#include "devices/TComPort.h"
#include "platform/MessageService.h"
#include "sql/Query.h"
#include "sql/SqlText.h"
#include "platform/AnsiCodec.h"

namespace devices {

namespace {
// 31 polls of 4 ms in the scale's own timing.
constexpr int kEsperaLeituraMs = 31 * 4;
constexpr int kLeituraMaxima = 1024;
constexpr int kUltimaPortaCom = 20;
}  // namespace

QString LerPortaSerial(TComPort& porta, const QString& nome) {
    porta.close();
    porta.setPort(nome);
    try {
        porta.open();
        return platform::fromAnsi(porta.readWithin(kLeituraMaxima, kEsperaLeituraMs));
    } catch (const EComPort&) {
        // A port that cannot be opened looks the same as a silent one, which lets the search move
        // on to the next name.
        return {};
    }
}

void DetectarPortaBalanca(const TParametrizacaoPeriferico& p, TComPort& porta) {
    if (p.detectar_porta_serial != 1) return;
    QString lido = LerPortaSerial(porta, porta.port());
    // Stays empty when the port's current name answers, so only a name found by the loop can be
    // stored.
    QString tentada;
    for (int n = 1; lido.isEmpty() && n <= kUltimaPortaCom; ++n) {
        tentada = QStringLiteral("COM%1").arg(n);
        lido = LerPortaSerial(porta, tentada);
    }
    if (lido.isEmpty()) {
        platform::showWarning(kMensagemBalancaNaoLocalizada);
        return;
    }
    if (!tentada.isEmpty() && tentada != p.SerialBalanca.PortaComunicacao) GravarPortaSerialBalanca(p, tentada);
}

void GravarPortaSerialBalanca(const TParametrizacaoPeriferico& p, const QString& porta) {
    if (porta.trimmed().isEmpty()) return;
    sql::Query q(QStringLiteral("data_base"));
    q.setSql(sql::sqlText(QStringLiteral(":/devices/gravar_porta_serial_balanca.sql")));
    q.setParam(QStringLiteral("p_id_parametro_balanca_item"), p.id_parametro_balanca_item.toDouble());
    q.setParam(QStringLiteral("p_porta"), porta);
    q.exec();
}

}  // namespace devices
