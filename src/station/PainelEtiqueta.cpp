#include "station/PainelEtiqueta.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "labels/EtiquetasImpressas.h"
#include "platform/MainThread.h"

namespace station {

namespace {
const QString kTituloImpressa = QStringLiteral("Última etiqueta impressa");
}

PainelEtiqueta::PainelEtiqueta(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnEtiqueta"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    titulo_ = new QLabel(kTituloImpressa, this);
    titulo_->setObjectName(QStringLiteral("lblTituloEtiqueta"));
    titulo_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    titulo_->setWordWrap(true);
    voltar_ = new QPushButton(QStringLiteral("Mostrar a última impressa"), this);
    voltar_->setObjectName(QStringLiteral("btnUltimaEtiqueta"));
    voltar_->hide();
    connect(voltar_, &QPushButton::clicked, this, &PainelEtiqueta::voltarUltimaImpressa);
    figura_ = new QLabel(this);
    figura_->setObjectName(QStringLiteral("lblEtiqueta"));
    figura_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    figura_->setMinimumSize(160, 120);
    figura_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    avisos_ = new QLabel(this);
    avisos_->setObjectName(QStringLiteral("lblAvisosEtiqueta"));
    avisos_->setWordWrap(true);
    avisos_->setStyleSheet(QStringLiteral("color: #a00000;"));
    layout->addWidget(titulo_);
    layout->addWidget(voltar_);
    layout->addWidget(figura_, 1);
    layout->addWidget(avisos_);
    // Whatever comes back from other threads runs on the window's thread, and only while the
    // panel lives (the flag is read and cleared there alone).
    const std::weak_ptr<bool> vivo = vivo_;
    // Drawn on its own thread; the pictures come back to the window's thread.
    desenhista_ = std::make_unique<DesenhistaEtiqueta>(
        [this, vivo](int numero, const QImage& imagem, const QImage& reduzida, const QStringList& avisos) {
            platform::queue([this, vivo, numero, imagem, reduzida, avisos] {
                if (const auto v = vivo.lock(); v && *v) receber(numero, imagem, reduzida, avisos);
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

QString PainelEtiqueta::titulo() const { return titulo_->text(); }

QString PainelEtiqueta::avisos() const { return avisos_->text(); }

void PainelEtiqueta::mostrar(const QString& texto, int pontosPorMm) {
    ultima_ = {texto, pontosPorMm};
    if (!emPrevia_) desenhar();
}

void PainelEtiqueta::mostrarPrevia(const QString& titulo, const QString& texto, int pontosPorMm) {
    emPrevia_ = true;
    previa_ = {texto, pontosPorMm};
    titulo_->setText(titulo);
    voltar_->show();
    // Another label never shows under this title, not even while this one is drawn.
    limpar({});
    desenhar();
}

void PainelEtiqueta::mostrarFalhaPrevia(const QString& titulo, const QString& mensagem) {
    emPrevia_ = true;
    previa_ = {};
    titulo_->setText(titulo);
    voltar_->show();
    limpar(mensagem);
}

void PainelEtiqueta::voltarUltimaImpressa() {
    emPrevia_ = false;
    titulo_->setText(kTituloImpressa);
    voltar_->hide();
    limpar({});
    desenhar();
}

void PainelEtiqueta::limpar(const QString& aviso) {
    ++pedido_;  // a drawing still on its way is no longer wanted
    porDesenhar_ = false;
    imagem_ = {};
    figura_->clear();
    avisos_->setText(aviso);
}

void PainelEtiqueta::desenhar() {
    const Rotulo& r = atual();
    // An unattended station's window paints nothing, and one not shown yet draws when it is.
    if (!isVisible() || !updatesEnabled()) {
        porDesenhar_ = !r.texto.isEmpty();
        return;
    }
    porDesenhar_ = false;
    if (!r.texto.isEmpty()) desenhista_->desenhar(++pedido_, r.texto, r.pontosPorMm, figura_->size());
}

void PainelEtiqueta::receber(int numero, const QImage& imagem, const QImage& reduzida, const QStringList& avisos) {
    if (numero != pedido_) return;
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
    if (!atual().texto.isEmpty()) desenhar();
}

}  // namespace station
