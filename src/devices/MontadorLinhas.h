#pragma once
// Cuts what a conveyor controller sends over TCP into its messages: a message ends at a line end
// (CR or LF), and a controller that sends no line end has its message taken when it goes quiet.
// What is kept of one message is bounded: beyond the limit only its length is counted, so a flood
// never grows memory, and the message still ends where it ends, marked as too long, for the
// station to fail it (it is no box reading).
#include <QList>
#include <QString>
#include <QStringView>

namespace devices {

class MontadorLinhas {
public:
    struct Mensagem {
        QString texto;  // the message; of one too long, its first `limite` characters
        qint64 tamanho = 0;  // its whole length
        bool longaDemais() const { return tamanho > texto.size(); }
        bool vazia() const { return tamanho == 0; }
    };

    explicit MontadorLinhas(qsizetype limite = 4096) : limite_(limite) {}

    // The complete messages in the text received so far, without their line ends; empty lines
    // are left out.
    QList<Mensagem> receber(const QString& texto);
    // The peer went quiet: the text still waiting for its line end, as one message (empty when
    // there is none).
    Mensagem esvaziar();
    // Whether the message in progress has outgrown the limit.
    bool excedendo() const { return tamanho_ > pendente_.size(); }
    qsizetype limite() const { return limite_; }
    // Characters beyond the limit, counted and not kept, so far.
    qint64 descartados() const { return descartados_; }

private:
    void acrescentar(QStringView trecho);

    const qsizetype limite_;
    QString pendente_;
    qint64 tamanho_ = 0;  // of the message in progress
    qint64 descartados_ = 0;
};

}  // namespace devices
