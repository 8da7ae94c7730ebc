#pragma once
// A network label printer that takes raw data on a TCP port (port 9100 style), named
// "tcp://host:port". One connection per label, and the label counts only once the printer says
// so: after the label's bytes the printer is asked for its status (~HS) on the same connection,
// then the station closes its sending side and waits for the printer's orderly close. With
// "tcp://host:port?status=off" (a printer that cannot answer ~HS) the orderly close alone
// confirms. Connect, write, status and close all end within one deadline. Blocking, as it runs
// in a job thread without an event loop.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include "labels/SaidaImpressora.h"

namespace labels {

class SaidaRede final : public SaidaImpressora {
public:
    // A printer that has not accepted the connection by then is taken for dead (within the deadline).
    static constexpr int kTimeoutConexaoMs = 5000;

    // prazoMs: the whole label's bound, from abrir() on.
    explicit SaidaRede(const QString& url, int prazoMs = PrazoImpressoraRedeMs());
    ~SaidaRede() override;
    SaidaRede(const SaidaRede&) = delete;
    SaidaRede& operator=(const SaidaRede&) = delete;

    bool abrir() override;
    bool escrever(const QByteArray& dados) override;
    // Asks the status (unless it is off), half-closes and waits for the printer's close; false
    // with the printer's reason in erro() when it did not confirm the label.
    bool fechar() override;

    bool consultaStatus() const { return status_; }

private:
    bool conectar(const QString& host, quint16 porta);
    bool enviar(const char* dados, qsizetype tamanho, const QString& oQue);
    bool lerStatus();
    bool aguardarFechamento();
    // A failure whose wait used up the deadline (see impressoraSemRespostaRecente).
    bool falhaSemResposta(const QString& motivo);
    void encerrar();

    QString url_;
    QString endereco_;  // host:port, the key of a printer found without answer
    int prazoMs_;
    QDeadlineTimer prazo_;
    int fd_ = -1;
    bool status_ = true;
    bool falhou_ = false;
};

}  // namespace labels
