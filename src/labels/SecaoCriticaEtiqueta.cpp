#include "labels/SecaoCriticaEtiqueta.h"

namespace labels {

std::mutex& SecaoCriticaEtiqueta() {
    // Never destroyed: a job still running at process exit must find it.
    static auto* lock = new std::mutex;
    return *lock;
}

}  // namespace labels
