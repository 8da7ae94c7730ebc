#pragma once
// A station's serial environment for a test: serial ports in <pasta>/dev, the temporary folder in
// <pasta>/tmp and the workstation's name; the variables as they were come back with the object.
#include <QByteArray>
#include <QDir>
#include <tuple>
#include <vector>

#include "support/TempDir.h"

class AmbienteSerial {
public:
    explicit AmbienteSerial(const TempDir& pasta, const char* estacao = "ESTEIRA-DEMO") {
        for (const char* nome : {"ESTEIRA_SERIAL_DIR", "TMPDIR", "ClientName"})
            guardados_.emplace_back(nome, qgetenv(nome), qEnvironmentVariableIsSet(nome));
        QDir().mkpath(pasta.path("dev"));
        QDir().mkpath(pasta.path("tmp"));
        qputenv("ESTEIRA_SERIAL_DIR", pasta.path("dev").toUtf8());
        qputenv("TMPDIR", pasta.path("tmp").toUtf8());
        qputenv("ClientName", estacao);
    }
    ~AmbienteSerial() {
        for (const auto& [nome, valor, definido] : guardados_)
            definido ? qputenv(nome, valor) : qunsetenv(nome);
    }
    AmbienteSerial(const AmbienteSerial&) = delete;
    AmbienteSerial& operator=(const AmbienteSerial&) = delete;

private:
    std::vector<std::tuple<const char*, QByteArray, bool>> guardados_;
};
