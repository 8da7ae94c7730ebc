#pragma once
// What the printer routes that wait for their printer share: a wait on a descriptor against one
// deadline, the system's error text, the printers just found without answer, and the verdict on
// a host status answer as far as it came.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <optional>

namespace labels {

// Waits for events on fd until the deadline; the events that came, 0 when the time ran out.
short esperarPorta(int fd, short eventos, const QDeadlineTimer& ate);

QString textoErrno(int erro);

// A printer (a network address or a port's path) that used up a label's whole deadline counts
// as just found without answer for a few seconds, so the box's error label does not wait on it
// again; an answer clears it.
void marcarSemResposta(const QString& impressora);
void limparSemResposta(const QString& impressora);
bool semRespostaRecente(const QString& impressora);

// The verdict on a ~HS answer as far as it came: nothing while it is incomplete, else empty when
// the printer prints, or why it does not (a damaged answer included).
std::optional<QString> veredictoStatus(const QByteArray& resposta);

}  // namespace labels
