/*
 * Gives the texts shown to the operator for devices and their states, and works out from the
 * conveyor supplier's name which devices a line has.
 */
#include "station/SaudeDispositivos.h"

namespace station {

QString nomeDispositivo(Dispositivo d) {
    switch (d) {
        case Dispositivo::Leitor: return QStringLiteral("Leitor");
        case Dispositivo::Balanca: return QStringLiteral("Balança");
        case Dispositivo::Controlador: return QStringLiteral("Controlador");
        case Dispositivo::Plc: return QStringLiteral("PLC");
        case Dispositivo::Impressora: return QStringLiteral("Impressora");
        case Dispositivo::Banco: return QStringLiteral("Banco de dados");
    }
    // Reached only by a value outside the enum, as the switch has a case for each enumerator.
    return {};
}

QString nomeEstado(EstadoDispositivo e) {
    switch (e) {
        case EstadoDispositivo::Aguardando: return QStringLiteral("aguardando");
        case EstadoDispositivo::Conectado: return QStringLiteral("conectado");
        case EstadoDispositivo::Reconectando: return QStringLiteral("reconectando");
        case EstadoDispositivo::Falhou: return QStringLiteral("falhou");
    }
    return {};
}

// The name is compared whole and without letter case. One that matches none, an empty one
// included, counts as a serial line and gives four devices: reader, scale, printer and database.
// The printer and the database always come last.
std::vector<Dispositivo> DispositivosDaLinha(const QString& fornecedor) {
    std::vector<Dispositivo> d;
    if (fornecedor.compare(QLatin1String("Asuan"), Qt::CaseInsensitive) == 0)
        d = {Dispositivo::Plc};
    else if (fornecedor.compare(QLatin1String("Aplipack"), Qt::CaseInsensitive) == 0 ||
             fornecedor.compare(QLatin1String("Torfresma"), Qt::CaseInsensitive) == 0)
        d = {Dispositivo::Controlador};
    else
        d = {Dispositivo::Leitor, Dispositivo::Balanca};
    d.push_back(Dispositivo::Impressora);
    d.push_back(Dispositivo::Banco);
    return d;
}

}  // namespace station
