#pragma once
// What a simulator cannot understand in what it was given (an option, a script line): the
// command reports it as a usage error.
#include <QString>
#include <stdexcept>

namespace simulators {

inline std::invalid_argument simBadInput(const QString& why) { return std::invalid_argument(why.toStdString()); }

}  // namespace simulators
