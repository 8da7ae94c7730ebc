#pragma once
// What a label's commands came to: shapes in the label's dots, painted in order.
#include <QPainterPath>
#include <QStringList>
#include <vector>

namespace zpl {

struct Desenho {
    enum class Tinta {
        Preta,
        Branca,
        Inversa,   // ^FR: reverses what is under it
        Marcador,  // a placeholder for what is not drawn, in a colour no printer prints
    };
    QPainterPath forma;
    Tinta tinta = Tinta::Preta;
};

struct EtiquetaDesenhada {
    std::vector<Desenho> desenhos;
    int largura = -1;      // ^PW; -1: as wide as what is drawn
    int comprimento = -1;  // ^LL; -1: as long as what is drawn
    QStringList avisos;    // every command drawn as a placeholder, with why
    QStringList semLugar;  // those of them outside a field, listed under the label
};

}  // namespace zpl
