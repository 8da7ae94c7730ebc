#include "station/PainelEtiqueta.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "labels/EtiquetasImpressas.h"
#include "platform/MainThread.h"

namespace station {

PainelEtiqueta::PainelEtiqueta(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnEtiqueta"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Última etiqueta impressa"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    figura_ = new QLabel(this);
    figura_->setObjectName(QStringLiteral("lblEtiqueta"));
    figura_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    figura_->setMinimumSize(160, 120);
    figura_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    avisos_ = new QLabel(this);
    avisos_->setObjectName(QStringLiteral("lblAvisosEtiqueta"));
    avisos_->setWordWrap(true);
    avisos_->setStyleSheet(QStringLiteral("color: #a00000;"));
    layout->addWidget(titulo);
    layout->addWidget(figura_, 1);
    layout->addWidget(avisos_);
    // Whatever comes back from other threads runs on the window's thread, and only while the
    // panel lives (the flag is read and cleared there alone).
    const std::weak_ptr<bool> vivo = vivo_;
    // Drawn on its own thread; the pictures come back to the window's thread.
    desenhista_ = std::make_unique<DesenhistaEtiqueta>(
        [this, vivo](const QImage& imagem, const QImage& reduzida, const QStringList& avisos) {
            platform::queue([this, vivo, imagem, reduzida, avisos] {
                if (const auto v = vivo.lock(); v && *v) receber(imagem, reduzida, avisos);
            });
        });
    desenhista_->start();
    // Called on the label job's thread: the text goes over to the window's thread.
    ouvinte_ = labels::OuvirEtiquetasImpressas([this, vivo](const QString& texto, int pontos) {
        platform::queue([this, vivo, texto, pontos] {
            if (const auto v = vivo.lock(); v && *v) mostrar(texto, pontos);
        });
    });
}

PainelEtiqueta::~PainelEtiqueta() {
    *vivo_ = false;
    labels::PararDeOuvirEtiquetas(ouvinte_);
    desenhista_.reset();  // joined: nothing more comes back
}

void PainelEtiqueta::mostrar(const QString& texto, int pontosPorMm) {
    pendente_ = texto;
    pontosPorMm_ = pontosPorMm;
    desenhar();
}

void PainelEtiqueta::desenhar() {
    // An unattended station's window paints nothing, and one not shown yet draws when it is.
    if (!isVisible() || !updatesEnabled()) {
        porDesenhar_ = !pendente_.isEmpty();
        return;
    }
    porDesenhar_ = false;
    if (!pendente_.isEmpty()) desenhista_->desenhar(pendente_, pontosPorMm_, figura_->size());
}

void PainelEtiqueta::receber(const QImage& imagem, const QImage& reduzida, const QStringList& avisos) {
    imagem_ = imagem;
    avisos_->setText(avisos.join(QLatin1Char('\n')));
    if (reduzida.isNull())
        figura_->clear();
    else
        figura_->setPixmap(QPixmap::fromImage(reduzida));
}

void PainelEtiqueta::showEvent(QShowEvent* e) {
    QFrame::showEvent(e);
    if (porDesenhar_) desenhar();
}

void PainelEtiqueta::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    // A new size: the label is drawn again to fit it.
    if (!imagem_.isNull()) desenhar();
}

}  // namespace station
