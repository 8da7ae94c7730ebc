#include "simulators/SimReader.h"

#include "simulators/SimLineLink.h"
#include "simulators/SimLineOutput.h"

namespace simulators {

namespace {

constexpr SimFaultName<SimReader::Fault> kFaultNames[] = {
    {SimReader::Fault::Double, "double", "reads every label twice: each code goes out twice in a row"},
};

}  // namespace

std::span<const SimFaultName<SimReader::Fault>> SimReader::faultNames() { return kFaultNames; }

SimReader::SimReader(SimLineLink& link, Settings settings, QObject* parent)
    : QObject(parent), link_(link), settings_(std::move(settings)) {
    connect(&timer_, &QTimer::timeout, this, &SimReader::tick);
}

void SimReader::sendLine(const QString& line) { send(simReaderLine(line, settings_.fields)); }

void SimReader::startInterval(int ms) { timer_.start(ms); }

void SimReader::send(const QByteArray& code) {
    if (code.isEmpty() || done_) return;
    const QByteArray packet = settings_.start + code + settings_.stop;
    const int times = settings_.faults.has(Fault::Double) ? 2 : 1;
    for (int i = 0; i < times; ++i) {
        if (link_.send(packet))
            simPrintLine("sent " + simVisible(packet) + (i > 0 ? " (double)" : ""));
        else
            simNote("not sent (no client): " + simVisible(packet));
    }
    if (settings_.count > 0 && ++sent_ >= settings_.count) end();
}

void SimReader::tick() {
    if (!link_.hasPeer() || done_) return;
    send(simReaderCode(settings_.fields));
    // Ten digits hold no further pre-label: stop rather than send the last one again.
    if (settings_.fields.preLabel >= kLastPreLabel && !done_) {
        simNote(QStringLiteral("pre-label %1 was the last one; stopping").arg(kLastPreLabel));
        end();
        return;
    }
    ++settings_.fields.preLabel;
}

void SimReader::end() {
    done_ = true;
    timer_.stop();
    emit finished();
}

}  // namespace simulators
