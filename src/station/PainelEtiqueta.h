#pragma once
// The panel beside the day's list: the last label the station's jobs sent to the printer, drawn
// as the printer prints it, so the operator sees at the line whether it came out right.
#include <QFrame>
#include <QImage>
#include <QString>
#include <memory>

#include "station/DesenhistaEtiqueta.h"

class QLabel;

namespace station {

class PainelEtiqueta : public QFrame {
    Q_OBJECT
public:
    explicit PainelEtiqueta(QWidget* parent = nullptr);
    ~PainelEtiqueta() override;

    // The label's printer text and its resolution (dots per millimetre); it is drawn on the
    // panel's own thread, only the last of several labels sent meanwhile.
    void mostrar(const QString& texto, int pontosPorMm);
    // What is drawn now: the label's image as the printer makes it (null before the first one).
    const QImage& imagem() const { return imagem_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void desenhar();
    void receber(const QImage& imagem, const QImage& reduzida, const QStringList& avisos);

    int ouvinte_ = 0;
    QString pendente_;  // the last label's text
    int pontosPorMm_ = 8;
    bool porDesenhar_ = false;  // a label came while the panel could not be painted
    QImage imagem_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);  // window's thread only
    std::unique_ptr<DesenhistaEtiqueta> desenhista_;
    QLabel* figura_;
    QLabel* avisos_;
};

}  // namespace station
