#pragma once
// A database that another session is writing is waited for, not given up on. A statement that
// finds it locked is tried again until the wait's bound, with the session free between tries so
// that other threads' statements (the window's list) run meanwhile. The waiting thread may be
// told when its wait starts and ends, so an operator sees why the line stands.
#include <functional>
#include <mutex>

namespace sql {

// The bound of the wait, in milliseconds: $ESTEIRA_BUSY_TIMEOUT_MS when set, else two minutes.
int limiteEsperaMs();

// How long the engine itself waits before a try gives up (never more than the bound).
int fatiaEsperaMs();

// Told on the waiting thread: true when a statement starts waiting, false when it goes on (also
// with another error), nothing when it gives up: the BusyError it throws tells that. One per
// thread; an empty function clears it.
using AvisoEspera = std::function<void(bool aguardando)>;
void definirAvisoEspera(AvisoEspera aviso);

// Runs tentativa with lock held until it no longer throws BusyError or the bound has passed
// (then the last BusyError is thrown). lock is released between tries; it is held when this
// returns. Inside a transaction the tries keep the session: the transaction holds it anyway.
void tentarComEspera(std::unique_lock<std::recursive_mutex>& lock, const std::function<void()>& tentativa);

}  // namespace sql
