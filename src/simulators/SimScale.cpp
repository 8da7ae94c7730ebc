#include "simulators/SimScale.h"

#include <cmath>

#include "simulators/SimLineLink.h"
#include "simulators/SimLineOutput.h"

namespace simulators {

namespace {

constexpr SimFaultName<SimScale::Fault> kFaultNames[] = {
    {SimScale::Fault::Damaged, "damaged", "spoils every Nth frame (--damage N; every frame without it)"},
    {SimScale::Fault::Silent, "silent", "keeps its line open and sends no frame at all"},
    {SimScale::Fault::Cut, "cut", "sends only the first half of its last frame (the --count-th, else the first), then stops"},
};

}  // namespace

std::span<const SimFaultName<SimScale::Fault>> SimScale::faultNames() { return kFaultNames; }

SimScale::SimScale(SimLineLink& link, Settings settings, QObject* parent)
    : QObject(parent), link_(link), settings_(std::move(settings)) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SimScale::tick);
}

void SimScale::start() {
    if (settings_.faults.has(Fault::Silent)) {
        simNote("silent: no frame will be sent");
        return;
    }
    timer_.start(std::max(1, static_cast<int>(std::lround(1000.0 / settings_.rate))));
}

// Which weight the scale shows frame by frame; false once a script has run out.
bool SimScale::nextStep(SimScaleStep& out) {
    const std::vector<SimScaleStep>& steps = settings_.steps;
    if (step_ >= steps.size()) {
        if (!settings_.loop) return false;
        step_ = 0;
    }
    out = steps[step_];
    if (++frame_ >= steps[step_].frames) {
        frame_ = 0;
        ++step_;
    }
    return true;
}

void SimScale::tick() {
    if (settings_.count > 0 && sent_ >= settings_.count) {
        timer_.stop();
        emit finished();
        return;
    }
    // A network scale with nobody connected keeps its script for the first client.
    if (!link_.hasPeer()) {
        if (!waitingNoted_) simNote("waiting for a client");
        waitingNoted_ = true;
        return;
    }
    waitingNoted_ = false;
    SimScaleStep step;
    if (!nextStep(step)) {
        timer_.stop();
        emit finished();
        return;
    }
    ++sent_;
    QByteArray frame;
    QString note;
    const qint64 every = std::max<qint64>(1, settings_.damageEvery);
    if (settings_.faults.has(Fault::Damaged) && !settings_.damageKinds.empty() && sent_ % every == 0) {
        const SimDamage d = settings_.damageKinds[damaged_++ % settings_.damageKinds.size()];
        frame = simDamagedFrame(settings_.format, step.kg, step.stable, d, static_cast<quint32>(sent_));
        note = " (damaged: " + simDamageName(d) + ")";
    } else {
        frame = simScaleFrame(settings_.format, step.kg, step.stable);
    }
    // A line that drops in the middle of a frame.
    const bool cut = settings_.faults.has(Fault::Cut) && (settings_.count == 0 || sent_ >= settings_.count);
    if (cut) {
        frame = frame.left(frame.size() / 2);
        note += " (cut)";
    }
    if (link_.send(frame)) simPrintLine("sent " + simVisible(frame) + note);
    if (cut) {
        timer_.stop();
        emit finished();
    }
}

}  // namespace simulators
