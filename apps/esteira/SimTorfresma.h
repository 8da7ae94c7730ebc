#pragma once
// The Torfresma controller of a conveyor line: a TCP client of the station that sends one reading
// string per box (a line ended by CR LF) and takes the station's answer, Windows-1252 text
// without a line end ("200: Transação OK", "400: ...", "500: ..."), as whatever arrives until a
// short quiet gap.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

namespace esteira {

class SimTorfresma : public QObject {
    Q_OBJECT
public:
    explicit SimTorfresma(QObject* parent = nullptr);
    ~SimTorfresma() override;

    // Connects, retrying every 500 ms until the station listens, and again whenever it drops
    // the connection, until fechar().
    void conectar(const QString& host, quint16 porta);
    bool conectado() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    // Sends the reading with its line end; nothing when not connected.
    void enviar(const QString& leitura);
    // Lets what was sent go out, then closes without reconnecting.
    void fechar();

    // Product (9 digits), pre-label id (10), "R", "1", "0", pieces (2), "%", grams, "g".
    static QString leitura(qint64 produto, qint64 preEtiqueta, int pecas, double kg);

signals:
    void conectou();
    void desconectou();
    void resposta(const QString& texto);

private:
    void tentar();
    void receber();
    void entregar();
    void estado(QAbstractSocket::SocketState s);

    QTcpSocket socket_;
    QTimer nova_;     // next connection attempt
    QTimer quieto_;   // the gap that ends an answer
    QByteArray recebido_;
    QString host_;
    quint16 porta_ = 0;
    bool ativo_ = false;
    bool estavaConectado_ = false;
};

}  // namespace esteira
