#pragma once
// A device handed to the port routines: a serial port, a TCP client, a TCP server, or anything
// else (an unknown device). Built implicitly from a pointer to any of them; a null pointer is
// no device at all.
#include <QObject>
#include <variant>

#include "devices/TClientSocket.h"
#include "devices/TComPort.h"
#include "devices/TServerSocket.h"

namespace devices {

class TDispositivo {
public:
    TDispositivo() = default;
    TDispositivo(std::nullptr_t) {}
    TDispositivo(TComPort* p) { if (p) alvo_ = p; }
    TDispositivo(TClientSocket* c) { if (c) alvo_ = c; }
    TDispositivo(TServerSocket* s) { if (s) alvo_ = s; }
    // An object known only as a QObject is told apart by its meta-object.
    TDispositivo(QObject* o) {
        if (auto* p = qobject_cast<TComPort*>(o)) alvo_ = p;
        else if (auto* c = qobject_cast<TClientSocket*>(o)) alvo_ = c;
        else if (auto* s = qobject_cast<TServerSocket*>(o)) alvo_ = s;
        else if (o) alvo_ = o;
    }

    TComPort* comPort() const { return get<TComPort*>(); }
    TClientSocket* clientSocket() const { return get<TClientSocket*>(); }
    TServerSocket* serverSocket() const { return get<TServerSocket*>(); }
    bool vazio() const { return std::holds_alternative<std::monostate>(alvo_); }

    bool operator==(const TDispositivo&) const = default;

private:
    template <class T>
    T get() const {
        const T* p = std::get_if<T>(&alvo_);
        return p ? *p : nullptr;
    }

    std::variant<std::monostate, TComPort*, TClientSocket*, TServerSocket*, QObject*> alvo_;
};

}  // namespace devices
