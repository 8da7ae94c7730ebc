#pragma once
#include <QDialog>
#include <QPointer>

namespace station {

// The automated production station window.
class TF_ProducaoAutomatizada : public QDialog {
    Q_OBJECT
public:
    explicit TF_ProducaoAutomatizada(QWidget* parent = nullptr);
};

// The most recently created station window; clears itself when that window is destroyed
// (closed and deleted, or freed after a modal run). Main thread only.
extern QPointer<TF_ProducaoAutomatizada> F_ProducaoAutomatizada;

}  // namespace station
