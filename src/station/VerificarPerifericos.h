#pragma once
// The station's device set-up when the process starts: which source the line's boxes come from
// (for "TODAS", the first conveyor kind the user has lines of) and bringing its devices up.
#include <QObject>
#include <memory>

#include "station/ExecucaoLeitura.h"
#include "station/FonteLeitura.h"

namespace station {

// Window's thread. Reopens t.Q_LinhaProducao for the selected line and may change t.vEsteira
// (the "TODAS" choice). Throws platform::SilentAbort after telling the operator when the start
// must not go on.
std::shared_ptr<FonteLeitura> VerificarPerifericos(ExecucaoLeitura& t, QObject* dono);

}  // namespace station
