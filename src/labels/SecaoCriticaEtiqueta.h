#pragma once
#include <mutex>

namespace labels {

// Serialises every label job of the process that prints to a port, each for its whole run, so
// two jobs never interleave their labels on one printer. Spooler jobs do not take it.
std::mutex& SecaoCriticaEtiqueta();

}  // namespace labels
