#pragma once
// Cuts what a conveyor controller sends over TCP into its messages: a message ends at a line end
// (CR or LF), and a controller that sends no line end has its message taken when it goes quiet.
// What a peer sends without a line end is bounded: beyond the limit the text is noise, dropped up
// to the next line end or quiet gap, so a flood neither grows memory nor becomes a box.
#include <QString>
#include <QStringList>

namespace devices {

class MontadorLinhas {
public:
    explicit MontadorLinhas(qsizetype limite = 4096) : limite_(limite) {}

    // The complete messages in the text received so far, without their line ends; empty lines
    // are left out.
    QStringList receber(const QString& texto);
    // The peer went quiet: the text still waiting for its line end, as one message (empty when
    // there is none or it was noise).
    QString esvaziar();
    // Characters dropped as noise so far.
    qint64 descartados() const { return descartados_; }

private:
    const qsizetype limite_;
    QString pendente_;
    bool descartando_ = false;
    qint64 descartados_ = 0;
};

}  // namespace devices
