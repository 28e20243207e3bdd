#pragma once

#include <array>

// The steps of a production run for one device, in the order they run.
enum class LineStep {
    Connect,  // connect and read out the configuration
    Identify, // restart into the bootloader's greeting to learn the serial number
    Update,   // bring the firmware to the profile's update
    Write,    // write the configuration and read it back
    Map,      // program the map and verify its checksums
    Report,   // the device's row of the run report
};

inline constexpr int kLineStepCount = 6;

struct LineStepRow
{
    LineStep step;
    const char *id;      // in the JSON report
    const char *caption; // as the user is shown it
    const char *column;  // first of its CSV columns; "_reason" and "_ms" follow
    bool needed;         // a device passes only when this step passed (the others may be skipped)
};

// Every step, in order; row(step) is lineSteps()[step].
const std::array<LineStepRow, kLineStepCount> &lineSteps();
const LineStepRow &lineStepRow(LineStep step);
