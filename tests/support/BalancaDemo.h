#pragma once
#include "devices/TBalanca.h"

// The demo plant's serial scale: "ST,0021500kg", stability "S" at 1, weight at 4..10, 3 places.
inline TBalanca balancaDemo() {
    TBalanca b;
    b.setPosicaoCaracterEstabilizacao(1);
    b.setCaracterPesoEstavel("S");
    b.setPosicaoInicioPeso(4);
    b.setTamanhoPeso(7);
    b.setCasasDecimaisPeso(3);
    b.setUtilizaEstabilizacaoBalanca(1);
    return b;
}
