#pragma once
// The demo plant's scales as decoders, set up the way its peripheral parameters describe them.
#include "devices/TBalanca.h"

// The serial scale: "ST,0021500kg", stability "S" at 1, weight at 4..10, 3 places.
inline devices::TBalanca balancaDemo() {
    devices::TBalanca b;
    b.setPosicaoCaracterEstabilizacao(1);
    b.setCaracterPesoEstavel("S");
    b.setPosicaoInicioPeso(4);
    b.setTamanhoPeso(7);
    b.setCasasDecimaisPeso(3);
    b.setUtilizaEstabilizacaoBalanca(1);
    return b;
}

// The network scale: the same frames, 12 characters each after an STX.
inline devices::TBalanca balancaDemoRede() {
    devices::TBalanca b = balancaDemo();
    b.setTamanhoBuffer(12);
    b.setCaracterInicioString(2);
    return b;
}
