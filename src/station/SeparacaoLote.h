#pragma once
// Separation lots and sample boxes of the destinations that ask for them: which lot a box goes
// into, opening and closing lots, per-order control, the sample decision, and the box's weighing
// written into its pre-label. The reader thread keeps one for its life: it remembers the random
// sample positions of the newest lot it opened.
#include <functional>
#include <vector>

#include "station/Caixa.h"
#include "station/ExecucaoLeitura.h"

namespace station {

class SeparacaoLote {
public:
    // A random integer with low <= n < high (low when the range is empty).
    using Sorteio = std::function<int(int low, int high)>;

    SeparacaoLote();  // seeded from the clock
    explicit SeparacaoLote(Sorteio sorteio);  // an empty one: seeded from the clock
    // A generator with a fixed seed, so a run can be repeated.
    static Sorteio sorteioComSemente(unsigned semente);

    // Runs the lot and sampling rules for the box while c.vERRO is empty; may set
    // ERROR_0018, 0020, 0021 or 0022. Database errors propagate.
    void aplicar(ExecucaoLeitura& e, Caixa& c);

    // Box sequence numbers drawn as random samples of the newest lot this object opened.
    const std::vector<int>& posicoesAmostra() const { return posicoes_; }
    // The last box put into a lot would leave no room for an average box: the lot is closed.
    bool ultimaCaixa() const { return ultimaCaixa_; }

private:
    void sortearPosicoes(int quantidade, double limiteLote, double pesoProduto, int primeiraCaixa);

    Sorteio sorteio_;
    std::vector<int> posicoes_;
    bool ultimaCaixa_ = false;
};

}  // namespace station
