#pragma once
// Closing, configuring and opening the station's scale and reader devices from a workstation's
// peripheral parameters, and the local PORT.INI that remembers a serial port's last settings.
// Meant for the main thread: they show modal messages and VerificarConexaoSocket runs the
// event loop while it waits.
#include <QString>

#include "devices/TDispositivo.h"
#include "devices/TParametrizacaoPeriferico.h"

namespace devices {

class TComDataPacket;

inline const QString kArquivoConfiguracaoPorta = QStringLiteral("PORT.INI");

// <temporary folder>/VALDRONE/ (/tmp/KORVA/ when there is no temporary folder), private to this
// user and created with any missing parent; ends with a separator. Empty (logged) when the folder
// cannot be made private, e.g. a link or another user's folder stands there: PORT.INI is then
// neither read nor written.
QString PastaTemporariaPortas();
// Stores a serial port's settings in folder + file name (an empty folder is the settings
// folder). Anything else is not stored; failures are only logged.
void GravarConfiguracaoPorta(const TDispositivo& dispositivo, const QString& pasta, const QString& arquivo);
// Closes an open serial port (storing its settings in PORT.INI first) or an active socket.
void FecharDispositivo(const TDispositivo& dispositivo);
// Whether the port can be opened exclusively right now; one that another program holds does not.
bool PortaExiste(const QString& porta);
// True only when a serial scale port was opened. A TCP client is started connecting (check it
// with VerificarConexaoSocket) and gives false.
bool AbrirPortaBalanca(const TDispositivo& dispositivo, const TParametrizacaoPeriferico& p);
// Opens the bar-code reader's serial port with the splitter linked to it (splitter may be null).
bool AbrirPortaLeitor(const TDispositivo& porta, TComDataPacket* splitter, const TParametrizacaoPeriferico& p);
// Gives the client up to 600 ms to connect, running the event loop; warns when it did not.
bool VerificarConexaoSocket(TClientSocket& cliente);

// The texts of the operator messages.
QString MensagemPortaIndisponivel(const QString& porta);
QString MensagemLeitorIndisponivel(const QString& porta);
inline const QString kMensagemDispositivoDesconhecido =
    QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");

}  // namespace devices
