#pragma once
// How far an order item is, as the cycle read it for a box: what is produced against the plan and
// the plan with its tolerance (in boxes or in kg, as the item counts).
#include <QString>

namespace station {

struct ProgressoItem {
    double idItem = 0;
    QString ordem;    // the production order
    QString produto;  // the product's code
    double produzida = 0;
    double planejada = 0;
    double comTolerancia = 0;  // the plan with its tolerance: the item closes beyond it
    bool emCaixas = true;      // else kilograms

    friend bool operator==(const ProgressoItem&, const ProgressoItem&) = default;
};

}  // namespace station
