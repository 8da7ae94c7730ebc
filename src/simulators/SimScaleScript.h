#pragma once
// A weight script for the simulated scale: one step a line, "WEIGHT [FRAMES] [s|u]" (kilograms
// with a point, how many frames, stable or unstable; 1 frame and stable when left out); "#" starts
// a comment.
#include <QString>
#include <vector>

namespace simulators {

struct SimScaleStep {
    double kg = 0;
    int frames = 1;
    bool stable = true;
};

// Throws std::invalid_argument naming the file and line of a step it cannot read.
std::vector<SimScaleStep> readSimScaleScript(const QString& path);

}  // namespace simulators
