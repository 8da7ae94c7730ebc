#pragma once
// Where a label's bytes go for a printer text: a network label printer ("tcp://host:port"), the
// text printer of the current printer, a serial port printer asked its status after each label
// ("COM3?status=on", "/dev/ttyS0?status=on"; status=off, the default, is the port as a file), or
// a port or device opened as a file. Opened, written
// and closed in steps, so that callers can tell the operator which step failed.
#include <QByteArray>
#include <QString>
#include <memory>

namespace labels {

class SaidaImpressora {
public:
    virtual ~SaidaImpressora() = default;
    virtual bool abrir() = 0;  // creates or rewrites the output
    virtual bool escrever(const QByteArray& dados) = 0;
    virtual bool fechar() = 0;  // also after a failed write; true when the output closed properly
    // Why the last step failed: for a network printer the printer's own reason in the operator's
    // words ("sem papel", "não respondeu ao status" ...), else the system's text.
    const QString& erro() const { return erro_; }

protected:
    bool falha(const QString& erro);
    QString erro_;
};

// impressoraTexto: the printer text names the text printer (the caller decides which names do).
std::unique_ptr<SaidaImpressora> saidaImpressora(const QString& porta, bool impressoraTexto);

bool ehPortaRede(const QString& porta);  // "tcp://..."

// How long a box waits for its label job: $ESTEIRA_LABEL_TIMEOUT_MS when set, else 60 s.
inline constexpr int kLimiteEtiquetaMs = 60000;
int LimiteEtiquetaMs();
// A network printer's whole label (connect, data, status, close) ends within this: three
// quarters of LimiteEtiquetaMs, so that the job ends with the printer's reason before the box
// stops waiting for it.
int PrazoImpressoraRedeMs();
// What the operator is told of a printer that took its label, besides that it did: "sem
// consulta de status" for a network printer whose status is not asked; else empty.
QString observacaoDaImpressora(const QString& porta);
// Whether a label to this network printer (or serial printer asked its status) used up its whole deadline without the printer's
// answer a few seconds ago (and none went out since): another label now would only wait as long.
bool impressoraSemRespostaRecente(const QString& porta);

// The file path of a port name on this system, any serial port options ("COM3?status=on") left
// out: a name holding "/" is a path; "LPT1".."LPT9" and
// "PRN" are the parallel printer devices /dev/lp0..; "COM1".. follow the serial port rule
// ($ESTEIRA_SERIAL_DIR/COMn, else /dev/COMn); "NUL" is /dev/null; a trailing ":" is dropped;
// any other name is a file in the working folder. A network share ("\\server\printer") has no
// path here: empty.
QString caminhoPorta(const QString& porta);

}  // namespace labels
