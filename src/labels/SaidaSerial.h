#pragma once
// A ZPL label printer on a serial port whose route asks its status ("COM3?status=on", or a tty
// path with the option): the label, then ~HS on the same port, and the label counts only once
// the printer's answer says it prints; no answer within the deadline (media out, ribbon out and
// head open make a ZPL printer silent) fails it like the network route. The port is opened for
// reading too, in raw mode without echo, through POSIX termios: blocking waits on poll() within
// one deadline, as the job thread has no event loop.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <memory>

#include "labels/SaidaImpressora.h"

struct termios;

namespace labels {

class SaidaSerial final : public SaidaImpressora {
public:
    // caminho: the port's device path (see caminhoPorta); prazoMs: the whole label's bound, from
    // abrir() on.
    explicit SaidaSerial(const QString& caminho, int prazoMs = PrazoImpressoraRedeMs());
    ~SaidaSerial() override;
    SaidaSerial(const SaidaSerial&) = delete;
    SaidaSerial& operator=(const SaidaSerial&) = delete;

    bool abrir() override;
    bool escrever(const QByteArray& dados) override;
    // Asks the status and reads the answer; false with the printer's reason in erro() when it did
    // not confirm the label.
    bool fechar() override;

private:
    bool enviar(const char* dados, qsizetype tamanho, const QString& oQue);
    bool lerStatus();
    bool falhaSemResposta(const QString& motivo);
    void encerrar();

    QString caminho_;
    int prazoMs_;
    QDeadlineTimer prazo_;
    int fd_ = -1;
    bool falhou_ = false;
    std::unique_ptr<termios> anterior_;  // the port's settings before, put back on close
};

// What a port route's "?..." says; only for a serial port route (a COMn name or a path).
struct OpcoesPorta {
    QString porta;         // the route without its options
    bool status = false;   // ask the printer's status after each label
    QString erro;          // an option that is not one: the label fails with this
};
// False when the route has no options (a plain port name, or not a serial port route).
bool lerOpcoesPorta(const QString& rota, OpcoesPorta& opcoes);

// Whether a label to this serial route's printer used up its whole deadline without an answer a
// few seconds ago (and none went out since); false for any other route.
bool portaSerialSemRespostaRecente(const QString& rota);

}  // namespace labels
