/*
 * Holds the single table of production steps that the verdict and both report writers walk
 * through; a row is found by using its step's value as an index, which the compile-time check
 * keeps valid.
 */
#include "line/LineSteps.h"

namespace {

constexpr std::array<LineStepRow, kLineStepCount> kSteps{{
    {LineStep::Connect, "connect", "Connect and read-out", "connect", true},
    {LineStep::Identify, "identify", "Identify", "identify", false},
    {LineStep::Update, "update", "Firmware update", "update", false},
    {LineStep::Write, "write", "Write and read-back", "write", true},
    {LineStep::Map, "map", "Map program and verify", "map", true},
    {LineStep::Report, "report", "Report row", "report", false},
}};

// The table's rows stand in the order of the enumeration.
constexpr bool inOrder()
{
    // Fails the build when a row is moved out of place, so lineStepRow() cannot return the wrong
    // row.
    for (std::size_t i = 0; i < kSteps.size(); ++i)
        if (static_cast<std::size_t>(kSteps[i].step) != i)
            return false;
    return true;
}
static_assert(inOrder(), "the step table follows LineStep");

} // namespace

const std::array<LineStepRow, kLineStepCount> &lineSteps()
{
    return kSteps;
}

const LineStepRow &lineStepRow(LineStep step)
{
    // There is no range check: the step must be one of the six enumerators.
    return kSteps[static_cast<std::size_t>(step)];
}
