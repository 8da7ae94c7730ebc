#pragma once
// A network label printer on a TCP port (port 9100 style): every connection is one label, kept
// byte for byte in its own file when a folder is given, and announced with one line.
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <set>

namespace esteira {

class SimImpressora : public QObject {
    Q_OBJECT
public:
    explicit SimImpressora(QString pasta = {}, QObject* parent = nullptr);
    ~SimImpressora() override;

    // False (with the reason in erro()) when it cannot listen there; port 0 takes any free port.
    bool escutar(const QHostAddress& host, quint16 porta);
    QString erro() const { return servidor_.errorString(); }
    QString endereco() const;  // "HOST:PORT" actually listened on
    quint16 porta() const { return servidor_.serverPort(); }
    int etiquetas() const { return etiquetas_; }
    // Stops listening and ends the labels still arriving, kept as far as they came.
    void fechar();

signals:
    void etiqueta(const QString& linha);  // "label N: B bytes from H:P [-> FILE]"
    void falha(const QString& mensagem);

private:
    class Recepcao;
    void aceitar();
    void terminar(Recepcao* r);

    QString pasta_;
    QTcpServer servidor_;
    int etiquetas_ = 0;
    std::set<Recepcao*> abertas_;
};

QString enderecoTexto(const QHostAddress& a, quint16 porta);

}  // namespace esteira
