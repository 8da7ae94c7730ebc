#include "simulators/SimScaleFrames.h"

#include <QRandomGenerator>
#include <cmath>

namespace simulators {

namespace {

const char* const kDamageNames[] = {"truncated", "doubled", "letters", "negative", "binary", "oversized", "dropped"};

QByteArray weightDigits(const SimScaleFormat& f, double kg) {
    const qint64 units = std::llround(std::abs(kg) * std::pow(10.0, f.decimals));
    QByteArray digits = QByteArray::number(units);
    const int room = kg < 0 ? f.weightLength - 1 : f.weightLength;
    if (digits.size() > room) return {};
    digits = digits.rightJustified(room, '0');
    return kg < 0 ? '-' + digits : digits;
}

QByteArray body(const SimScaleFormat& f, double kg, bool stable) {
    QByteArray b = f.pattern;
    const int needed = std::max(f.weightPosition + f.weightLength - 1, f.stabilityPosition);
    if (b.size() < needed) b = b.leftJustified(needed, ' ');
    b.replace(f.weightPosition - 1, f.weightLength, weightDigits(f, kg));
    if (f.stabilityPosition > 0) b[f.stabilityPosition - 1] = stable ? f.stableMark : f.unstableMark;
    return b;
}

}  // namespace

QStringList simDamageNames() {
    QStringList names;
    for (const char* n : kDamageNames) names << QLatin1String(n);
    return names;
}

std::optional<SimDamage> simDamageFromName(const QString& name) {
    const qsizetype i = simDamageNames().indexOf(name);
    if (i < 0) return std::nullopt;
    return static_cast<SimDamage>(i);
}

std::vector<SimDamage> allSimDamages() {
    std::vector<SimDamage> all;
    for (const QString& n : simDamageNames()) all.push_back(*simDamageFromName(n));
    return all;
}

QString simDamageName(SimDamage damage) { return QLatin1String(kDamageNames[static_cast<int>(damage)]); }

QString simScaleFormatProblem(const SimScaleFormat& f) {
    if (f.weightPosition < 1 || f.weightLength < 1 || f.weightPosition + f.weightLength > 1000)
        return QStringLiteral("the weight field must lie within the first 1000 characters");
    if (f.decimals < 0 || f.decimals > 9) return QStringLiteral("decimals go from 0 to 9");
    if (f.stabilityPosition < 0 || f.stabilityPosition > 1000)
        return QStringLiteral("the stability position goes from 0 to 1000");
    if (f.stabilityPosition >= f.weightPosition && f.stabilityPosition < f.weightPosition + f.weightLength)
        return QStringLiteral("the stability character lies inside the weight field");
    return {};
}

bool simWeightFits(const SimScaleFormat& format, double kg) {
    return std::isfinite(kg) && std::abs(kg) < 1e15 && !weightDigits(format, kg).isEmpty();
}

QByteArray simScaleFrame(const SimScaleFormat& format, double kg, bool stable) {
    return format.start + body(format, kg, stable) + format.end;
}

QByteArray simDamagedFrame(const SimScaleFormat& f, double kg, bool stable, SimDamage damage, quint32 serial) {
    QRandomGenerator noise(serial);
    const QByteArray good = body(f, kg, stable);
    QByteArray b;
    switch (damage) {
        case SimDamage::Truncated:
            // Cut inside the weight field, and no end mark: the next frame runs into it.
            return f.start + good.left(f.weightPosition - 1 + f.weightLength / 2);
        case SimDamage::Doubled:
            b = good + good;
            break;
        case SimDamage::Letters:
            b = good;
            b[f.weightPosition - 1 + f.weightLength / 2] = 'A' + static_cast<char>(noise.bounded(26));
            break;
        case SimDamage::Negative:
            b = good;
            b[f.weightPosition - 1] = '-';
            break;
        case SimDamage::Binary:
            b.resize(good.size());
            for (char& c : b) c = static_cast<char>(noise.bounded(256));
            break;
        case SimDamage::Oversized:
            // Longer than any frame: letters without a start mark or a digit in them.
            b.resize(300);
            for (char& c : b) c = static_cast<char>('A' + noise.bounded(26));
            break;
        case SimDamage::Dropped:
            // One byte of the weight field lost on the line: the frame is a character short.
            b = good;
            b.remove(f.weightPosition - 1 + static_cast<int>(noise.bounded(f.weightLength)), 1);
            break;
    }
    return f.start + b + f.end;
}

}  // namespace simulators
