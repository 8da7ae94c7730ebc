#pragma once
// Draws the last label on a thread of its own, so the window's thread (which a label job waits
// on for its screen steps) never spends a box's time drawing: a label still waiting when the
// next one comes is replaced by it.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/Thread.h"

namespace station {

class DesenhistaEtiqueta : public platform::Thread {
public:
    // Called on the drawing thread with the number of the request drawn, the label as the
    // printer prints it, the same scaled to fit the size asked for, and what could not be drawn.
    using Entrega = std::function<void(int numero, const QImage& imagem, const QImage& reduzida,
                                       const QStringList& avisos)>;
    explicit DesenhistaEtiqueta(Entrega entrega);
    ~DesenhistaEtiqueta() override;

    // numero comes back with the pictures, so the caller knows which request they answer.
    void desenhar(int numero, const QString& texto, int pontosPorMm, QSize caber);

protected:
    void execute() override;

private:
    struct Pedido {
        int numero = 0;
        QString texto;
        int pontosPorMm = 8;
        QSize caber;
    };
    std::mutex mutex_;
    std::condition_variable_any chegou_;
    std::optional<Pedido> pendente_;
    Entrega entrega_;
};

}  // namespace station
