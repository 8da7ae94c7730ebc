#include "simulators/SimScaleScript.h"

#include "simulators/SimBadInput.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>


namespace simulators {

std::vector<SimScaleStep> readSimScaleScript(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw simBadInput("cannot read the script " + path + ": " + file.errorString());
    std::vector<SimScaleStep> steps;
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        QString line = QString::fromUtf8(file.readLine(4096));
        line = line.left(line.indexOf(u'#')).trimmed();
        if (line.isEmpty()) continue;
        const QStringList parts = line.split(QRegularExpression("\\s+"));
        const auto bad = [&] {
            return simBadInput(QStringLiteral("%1:%2: expected \"WEIGHT [FRAMES] [s|u]\", not \"%3\"")
                                  .arg(path).arg(lineNo).arg(line));
        };
        if (parts.size() > 3) throw bad();
        SimScaleStep step;
        bool ok = false;
        step.kg = parts[0].toDouble(&ok);
        if (!ok || !std::isfinite(step.kg)) throw bad();
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (parts[i] == u's' || parts[i] == u'u') {
                step.stable = parts[i] == u's';
            } else if (i == 1) {
                step.frames = parts[i].toInt(&ok);
                if (!ok || step.frames < 1) throw bad();
            } else {
                throw bad();
            }
        }
        steps.push_back(step);
    }
    if (steps.empty()) throw simBadInput("the script " + path + " has no step");
    return steps;
}

}  // namespace simulators
