#pragma once
// A demo line that holds a shift: a line at 12 boxes a minute takes 5,760 boxes in 8 hours, so
// the line gets unused pre-labels up to kCaixasDeUmTurno and open plans that do not fill within
// them. Runs on the demo's own plant database before the line starts.
namespace sql {
class Connection;
}

namespace esteira {

inline constexpr int kCaixasDeUmTurno = 6000;

// Adds pre-labels to the line (copies of its first ones, in turn) until it has `caixas` unused
// ones, raises the plans of the line's open items to cover them and gives the plans' deboning
// orders the heads for that many more one-piece boxes. Returns the pre-labels added.
int prepararTurno(sql::Connection& conexao, int linha, int caixas = kCaixasDeUmTurno);

}  // namespace esteira
