#pragma once
// The Aplipack controller of a conveyor line: a TCP server that the station connects to, sending
// one message per box, a line ended by CR LF in Windows-1252:
//   "01" + pre-label id_alfa (7) + ";" + product (6 digits) + "0" + pieces (2 digits) + ";" + kg
//   ("21.50", zero-filled to 5 characters), or "NO LEIDO" for a box it could not read.
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <vector>

class QTcpSocket;

namespace sql {
class Connection;
}

namespace esteira {

class SimAplipack : public QObject {
    Q_OBJECT
public:
    explicit SimAplipack(QObject* parent = nullptr);
    ~SimAplipack() override;

    // Listens there (port 0: any free port) and returns the port; throws std::runtime_error.
    quint16 iniciar(const QHostAddress& host, quint16 porta);
    bool conectado() const { return !estacoes_.isEmpty(); }
    // To every connected station, with the line end.
    void enviar(const QString& mensagem);

    static QString mensagem(const QString& idAlfa, qint64 produto, int pecas, double kg);

signals:
    void conectou();
    // "station connected from H:P", "station disconnected H:P": for the simulator's output.
    void evento(const QString& texto);

private:
    void aceitar();

    QTcpServer servidor_;
    QList<QTcpSocket*> estacoes_;
};

// The boxes a simulated controller sends from a plant database: the line's unused pre-labels in
// their order, each with its product's code and gross weight (kg).
struct SimCaixa {
    qint64 preEtiqueta = 0;
    QString idAlfa;
    qint64 produto = 0;
    double kg = 0;
};
std::vector<SimCaixa> simCaixasDaLinha(sql::Connection& conexao, qint64 linha);

// The messages of a script: one per line, as they stand; blank lines skipped. Throws
// std::runtime_error when the file cannot be read.
QStringList simLinhasDoScript(const QString& arquivo);

}  // namespace esteira
