#pragma once
// A box's labels filled before the box is final, and their printing afterwards. A station
// records a box only once the printer took its label: the label is filled while the box's record
// is visible to the layout's query (inside a transaction that is then taken back), printed with
// no lock held, and only then is the box recorded for good.
#include <QString>
#include <vector>

#include "labels/LayoutImpressao.h"

namespace labels {

class JobContext;

struct EtiquetasProntas {
    // Template labels sent as text; a register-and-field print file; its Unicode text.
    enum class Rota { Modelo, Arquivo, Texto };
    Rota rota = Rota::Modelo;
    double idLayout = 0;
    std::vector<EtiquetaComposta> etiquetas;  // template layouts: one per row of the data query
};

// Every label of the job's primary layout, filled as ImprimirLayout would fill it, without
// printing, writing, stamping the layout's use or showing anything. Throws ErroImpressao with the
// operator's text when it cannot be filled, and the data layer's errors as they come.
EtiquetasProntas ComporEtiquetas(JobContext& job);

// Prints labels that ComporEtiquetas filled, as ImprimirLayout prints its own: the same bytes on
// the same route, each label announced, the layout's use stamped. True when every label went
// out; a failure is shown through the job's messages. Nothing is cancelled: the box is not
// recorded yet.
bool ImprimirEtiquetasProntas(JobContext& job, const EtiquetasProntas& prontas);

}  // namespace labels
