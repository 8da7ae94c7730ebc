#include "station/PainelEtiqueta.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "labels/EtiquetasImpressas.h"
#include "zpl/RenderizadorZpl.h"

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
    // Called on the label job's thread: the text goes over to the window's thread, which draws it.
    ouvinte_ = labels::OuvirEtiquetasImpressas([this](const QString& texto, int pontos) {
        QMetaObject::invokeMethod(this, [this, texto, pontos] { mostrar(texto, pontos); }, Qt::QueuedConnection);
    });
}

PainelEtiqueta::~PainelEtiqueta() { labels::PararDeOuvirEtiquetas(ouvinte_); }

void PainelEtiqueta::mostrar(const QString& texto, int pontosPorMm) {
    pendente_ = texto;
    pontosPorMm_ = pontosPorMm;
    if (agendado_) return;
    agendado_ = true;
    // After whatever the window still has queued: a label job waits for its screen steps.
    QTimer::singleShot(0, this, &PainelEtiqueta::desenhar);
}

void PainelEtiqueta::desenhar() {
    agendado_ = false;
    // An unattended station's window paints nothing, and one not shown yet draws when it is.
    if (!isVisible() || !updatesEnabled()) {
        porDesenhar_ = true;
        return;
    }
    porDesenhar_ = false;
    const std::vector<zpl::EtiquetaRenderizada> etiquetas = zpl::renderizarZpl(pendente_.toUtf8(), pontosPorMm_);
    if (etiquetas.empty()) {
        imagem_ = QImage();
        avisos_->setText(QStringLiteral("A etiqueta impressa não tem o que desenhar."));
    } else {
        // The last label of the text is the one that came out last.
        imagem_ = etiquetas.back().imagem;
        avisos_->setText(etiquetas.back().avisos.join(QLatin1Char('\n')));
    }
    ajustar();
}

void PainelEtiqueta::showEvent(QShowEvent* e) {
    QFrame::showEvent(e);
    if (porDesenhar_) desenhar();
}

void PainelEtiqueta::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    ajustar();
}

void PainelEtiqueta::ajustar() {
    if (imagem_.isNull()) {
        figura_->clear();
        return;
    }
    figura_->setPixmap(QPixmap::fromImage(imagem_).scaled(figura_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace station
