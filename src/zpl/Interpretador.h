#pragma once
// Runs a ZPL text's commands the way the printer does, one label per ^XA ... ^XZ, into shapes.
// Settings the printer keeps between labels (^CI, ^LH, ^BY, ^PW, ^LL) carry over within one text.
#include <vector>

#include "zpl/Campo.h"
#include "zpl/CodigoDePagina.h"
#include "zpl/Comando.h"
#include "zpl/Desenho.h"

namespace zpl {

class Interpretador {
public:
    explicit Interpretador(int dpmm);

    std::vector<EtiquetaDesenhada> executar(const std::vector<Comando>& comandos);

private:
    void executarNaEtiqueta(const Comando& c);
    // Field commands; each throws ComandoInvalido for parameters it cannot take.
    void fonte(const Comando& c);
    void origem(const Comando& c, bool tipografica);
    void bloco(const Comando& c);
    void caixa(const Comando& c);
    void code128(const Comando& c);
    void dataMatrix(const Comando& c);
    void qr(const Comando& c);
    void padraoBarras(const Comando& c);
    void encerrarCampo();
    void naoDesenhado(const Comando& c, const QString& motivo);

    int dpmm_;
    CodigoDePagina codigo_;
    QPointF inicio_;  // ^LH
    int modulo_ = 2;  // ^BY
    int alturaBarras_ = 10;
    int largura_ = -1, comprimento_ = -1;
    Campo campo_;
    EtiquetaDesenhada etiqueta_;
};

}  // namespace zpl
