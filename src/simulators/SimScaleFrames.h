#pragma once
// The positional frames of the simulated scale, and the damaged frames it can send on request.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace simulators {

struct SimScaleFormat {
    QByteArray pattern = "ST,0000000kg";  // the frame's fixed characters
    int weightPosition = 4;                // 1-based
    int weightLength = 7;
    int decimals = 3;
    int stabilityPosition = 1;  // 0: no stability character
    char stableMark = 'S';
    char unstableMark = 'U';
    QByteArray start;  // framing characters, either may be empty
    QByteArray end;
};

enum class SimDamage { Truncated, Doubled, Letters, Negative, Binary, Oversized, Dropped };

QStringList simDamageNames();
std::vector<SimDamage> allSimDamages();  // in the order of their names
std::optional<SimDamage> simDamageFromName(const QString& name);
QString simDamageName(SimDamage damage);

// Empty when the format is inconsistent, else why not.
QString simScaleFormatProblem(const SimScaleFormat& format);
// Whether the weight's digits (and sign) fit the weight field.
bool simWeightFits(const SimScaleFormat& format, double kg);

// start + body + end; the weight must fit.
QByteArray simScaleFrame(const SimScaleFormat& format, double kg, bool stable);
// A frame spoiled the given way; `serial` varies the noise from frame to frame.
QByteArray simDamagedFrame(const SimScaleFormat& format, double kg, bool stable, SimDamage damage,
                           quint32 serial);

}  // namespace simulators
