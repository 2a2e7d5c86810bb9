// The edges of a pass: two samples on either side of the horizon brought together to
// kResolution, and the staircase beyond an edge followed out.
#pragma once

#include <vector>

#include "pass_search/step_rule.h"

namespace pass_search::detail {

// Brings `a` and `b` (on either side of the horizon, margins marginA and marginB) close
// together by false position; the samples up are added to `upSamples`.
void Narrow(Probe& probe, const StepRule& rule, Sample& a, double marginA, Sample& b, double marginB,
            std::vector<Sample>& upSamples);
// Bisection between `a` (the earlier) and `b` down to kResolution.
void Bisect(Probe& probe, Sample& a, Sample& b, std::vector<Sample>& upSamples);
// Moves `edge` out to the outermost instant up beyond it (see edges.cpp).
void WidenEdge(Probe& probe, Sample& edge, Sample outside, int direction, double look,
               std::vector<Sample>& upSamples);
// The instant near `edge` at which the course through the staircase (steps up to
// `stair` days wide) meets the horizon, or not a number where the samples around the
// edge show no crossing of it close by.
double CourseCrossing(Probe& probe, double edge, double stair);

}  // namespace pass_search::detail
