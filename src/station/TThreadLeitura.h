#pragma once
// The reader thread of a running station window: takes one box after another from the line's
// source, checks it, records it and has its label printed, or records its failure. Built on the
// main thread (statements, devices), started by the window, asked to stop with terminate(); a
// stop ends every wait at once and takes effect when the current box is done.
#include <QObject>
#include <QPointer>
#include <memory>

#include "platform/Thread.h"
#include "station/EstadoLeitura.h"

namespace station {

class TThreadLeitura : public platform::Thread, public EstadoLeitura {
public:
    // On the main thread: copies the supplier and the error-label choice of the selected line,
    // clears the station log, builds the statements and brings up the line's devices, created as
    // children of donoDispositivos (the window) so that they go with it. Throws when the start
    // must be cancelled (platform::SilentAbort when the operator has been told already).
    TThreadLeitura(ContextoEstacao& janela, QObject* donoDispositivos);
    ~TThreadLeitura() override;

    // Main thread: releases the devices of the supplier (the operator stopped the process).
    void DesconectarThread();

protected:
    void execute() override;
};

}  // namespace station
