#pragma once
// A small bar line of counts, oldest on the left: the boxes a minute of the last minutes.
#include <QWidget>
#include <vector>

namespace station {

class GraficoPorMinuto : public QWidget {
    Q_OBJECT
public:
    explicit GraficoPorMinuto(QWidget* parent = nullptr);

    void definir(std::vector<int> contagem);
    const std::vector<int>& contagem() const { return contagem_; }
    QSize sizeHint() const override { return {160, 28}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::vector<int> contagem_;
};

}  // namespace station
