#include "station/TF_ProducaoAutomatizada.h"

#include <QLabel>
#include <QVBoxLayout>

namespace station {

QPointer<TF_ProducaoAutomatizada> F_ProducaoAutomatizada;

TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QWidget* parent) : QDialog(parent) {
    setObjectName("F_ProducaoAutomatizada");
    setWindowTitle("Produção Automatizada");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Produção Automatizada", this));
    resize(800, 600);
}

}  // namespace station
