#pragma once
// A scale that keeps sending positional weight frames on its line (a pseudo-terminal, or every
// client of a TCP port): a steady weight or a script of steps, at a steady rate.
#include <QObject>
#include <QTimer>
#include <span>
#include <vector>

#include "simulators/SimFaultSet.h"
#include "simulators/SimScaleFrames.h"
#include "simulators/SimScaleScript.h"

namespace simulators {

class SimLineLink;

class SimScale : public QObject {
    Q_OBJECT
public:
    // How the scale fails, on purpose.
    enum class Fault {
        Damaged,  // spoils every damageEvery-th frame (every frame when it is 0)
        Silent,   // keeps its line open and sends no frame at all
        Cut,      // its last frame (the count-th; else the first) goes out half, then nothing more
    };
    using Faults = SimFaultSet<Fault>;
    static std::span<const SimFaultName<Fault>> faultNames();

    struct Settings {
        SimScaleFormat format;
        std::vector<SimScaleStep> steps{{21.5, 1, true}};
        bool loop = true;        // repeat the steps; else stop after the last one
        qint64 count = 0;        // stop after this many frames; 0: never
        double rate = 10;        // frames per second
        qint64 damageEvery = 0;  // with Damaged
        std::vector<SimDamage> damageKinds = allSimDamages();  // in turn
        Faults faults;
    };

    // The link must outlive the scale. The steps' weights must fit the format.
    SimScale(SimLineLink& link, Settings settings, QObject* parent = nullptr);

    void start();
    qint64 sent() const { return sent_; }

signals:
    // The count is reached or the script has run out.
    void finished();

private:
    void tick();
    bool nextStep(SimScaleStep& out);

    SimLineLink& link_;
    const Settings settings_;
    QTimer timer_;
    qint64 sent_ = 0;
    size_t damaged_ = 0;
    size_t step_ = 0;
    int frame_ = 0;
    bool waitingNoted_ = false;
};

}  // namespace simulators
