#pragma once
// The named fault modes a simulator can be put in, chosen together ("split,garbage"). Each
// simulator has its own enum Fault and a table of the modes' names and what they do, which the
// commands parse and print in their help.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "simulators/SimBadInput.h"

namespace simulators {

template <class Fault>
struct SimFaultName {
    Fault fault;
    const char* name;
    const char* what;  // one line of help
};

template <class Fault>
class SimFaultSet {
public:
    constexpr SimFaultSet() = default;
    constexpr SimFaultSet(std::initializer_list<Fault> faults) {
        for (const Fault f : faults) add(f);
    }
    constexpr bool has(Fault f) const { return (bits_ & bit(f)) != 0; }
    constexpr void add(Fault f) { bits_ |= bit(f); }
    constexpr bool empty() const { return bits_ == 0; }
    // As a plain word, for an atomic shared with a server thread.
    constexpr std::uint32_t bits() const { return bits_; }
    static constexpr SimFaultSet fromBits(std::uint32_t bits) {
        SimFaultSet s;
        s.bits_ = bits;
        return s;
    }
    friend constexpr bool operator==(SimFaultSet, SimFaultSet) = default;

private:
    static constexpr std::uint32_t bit(Fault f) { return std::uint32_t{1} << static_cast<unsigned>(f); }
    std::uint32_t bits_ = 0;
};

template <class Fault>
QString simFaultName(Fault f, std::span<const SimFaultName<Fault>> names) {
    for (const auto& n : names)
        if (n.fault == f) return QString::fromLatin1(n.name);
    return QStringLiteral("?");
}

// "--fault a,b --fault c": every name of every value; std::invalid_argument naming the known ones
// for a name that is none of them.
template <class Fault>
SimFaultSet<Fault> simParseFaults(const QStringList& values, std::span<const SimFaultName<Fault>> names) {
    SimFaultSet<Fault> set;
    for (const QString& value : values) {
        for (const QString& part : value.split(u',')) {
            const QString name = part.trimmed();
            bool found = false;
            for (const auto& n : names) {
                if (name == QLatin1String(n.name)) {
                    set.add(n.fault);
                    found = true;
                }
            }
            if (!found) {
                QStringList known;
                for (const auto& n : names) known << QString::fromLatin1(n.name);
                throw simBadInput("unknown fault mode \"" + name + "\"; known: " + known.join(", "));
            }
        }
    }
    return set;
}

// The help lines of the fault modes: "  NAME  what", aligned.
template <class Fault>
QString simFaultHelp(std::span<const SimFaultName<Fault>> names) {
    qsizetype width = 0;
    for (const auto& n : names) width = std::max<qsizetype>(width, qstrlen(n.name));
    QString text;
    for (const auto& n : names)
        text += "    " + QString::fromLatin1(n.name).leftJustified(width + 2) + QString::fromLatin1(n.what) + "\n";
    return text;
}

// The names of a set, comma separated, for the simulators' output.
template <class Fault>
QString simFaultList(SimFaultSet<Fault> set, std::span<const SimFaultName<Fault>> names) {
    QStringList on;
    for (const auto& n : names)
        if (set.has(n.fault)) on << QString::fromLatin1(n.name);
    return on.join(u',');
}

}  // namespace simulators
