#pragma once
#include <QDialog>

namespace station {

// The automated production station window.
class TF_ProducaoAutomatizada : public QDialog {
    Q_OBJECT
public:
    explicit TF_ProducaoAutomatizada(QWidget* parent = nullptr);
};

// The most recently created station window; not cleared when that window is destroyed.
extern TF_ProducaoAutomatizada* F_ProducaoAutomatizada;

}  // namespace station
