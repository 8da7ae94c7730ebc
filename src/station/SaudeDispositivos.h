#pragma once
// The devices of a running line as the operator's health strip shows them, and the states their
// sources report when they change (never on every look).
#include <QString>
#include <vector>

namespace station {

enum class Dispositivo { Leitor, Balanca, Controlador, Plc, Impressora, Banco };
enum class EstadoDispositivo { Aguardando, Conectado, Reconectando, Falhou };

// "Leitor", "Balança", "Controlador", "PLC", "Impressora", "Banco de dados".
QString nomeDispositivo(Dispositivo d);
// "aguardando", "conectado", "reconectando", "falhou".
QString nomeEstado(EstadoDispositivo e);

// The devices a line of this conveyor supplier runs on: its controller or PLC (the reader and the
// scale for a serial line), the printer and the database.
std::vector<Dispositivo> DispositivosDaLinha(const QString& fornecedor);

}  // namespace station
