#pragma once
// The panel beside the day's list: the last label the station's jobs sent to the printer, drawn
// as the printer prints it, so the operator sees at the line whether it came out right; or, while
// the operator looks at a box of the list, that box's label rebuilt without printing it.
#include <QFrame>
#include <QImage>
#include <QString>
#include <memory>

#include "station/DesenhistaEtiqueta.h"

class QLabel;
class QPushButton;

namespace station {

class PainelEtiqueta : public QFrame {
    Q_OBJECT
public:
    explicit PainelEtiqueta(QWidget* parent = nullptr);
    ~PainelEtiqueta() override;

    // The label's printer text and its resolution (dots per millimetre); it is drawn on the
    // panel's own thread, only the last of several labels sent meanwhile. While a box's label
    // is shown the printed one is kept and drawn when the operator goes back to it.
    void mostrar(const QString& texto, int pontosPorMm);
    // A box's label that was not printed now, under its own title, until the operator goes back
    // to the last printed one.
    void mostrarPrevia(const QString& titulo, const QString& texto, int pontosPorMm);
    // Why a box's label cannot be shown, in its place.
    void mostrarFalhaPrevia(const QString& titulo, const QString& mensagem);
    void voltarUltimaImpressa();

    bool emPrevia() const { return emPrevia_; }
    QString titulo() const;
    QString avisos() const;
    // What is drawn now: the label's image as the printer makes it (null before the first one).
    const QImage& imagem() const { return imagem_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Rotulo {
        QString texto;
        int pontosPorMm = 8;
    };
    const Rotulo& atual() const { return emPrevia_ ? previa_ : ultima_; }
    void desenhar();
    void limpar(const QString& aviso);
    void receber(int numero, const QImage& imagem, const QImage& reduzida, const QStringList& avisos);

    int ouvinte_ = 0;
    Rotulo ultima_;  // the last label printed
    Rotulo previa_;  // the box's label the operator looks at; empty when it could not be made
    bool emPrevia_ = false;
    int pedido_ = 0;  // the last drawing asked for; pictures of earlier ones are dropped
    bool porDesenhar_ = false;  // a label came while the panel could not be painted
    QImage imagem_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);  // window's thread only
    std::unique_ptr<DesenhistaEtiqueta> desenhista_;
    QLabel* titulo_;
    QPushButton* voltar_;
    QLabel* figura_;
    QLabel* avisos_;
};

}  // namespace station
