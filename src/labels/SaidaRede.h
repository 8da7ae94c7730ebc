#pragma once
// A network label printer that takes raw data on a TCP port (port 9100 style), named
// "tcp://host:port". One connection per label; blocking with timeouts, as it runs in a job thread
// without an event loop.
#include <QTcpSocket>
#include <memory>

#include "labels/SaidaImpressora.h"

namespace labels {

class SaidaRede final : public SaidaImpressora {
public:
    static constexpr int kTimeoutConexaoMs = 5000;
    static constexpr int kTimeoutEscritaMs = 15000;

    explicit SaidaRede(const QString& url) : url_(url) {}
    ~SaidaRede() override;
    bool abrir() override;
    bool escrever(const QByteArray& dados) override;
    bool fechar() override;

private:
    QString url_;
    std::unique_ptr<QTcpSocket> socket_;
};

}  // namespace labels
