#pragma once

#include "device/ChangeIndicators.h"

#include <QString>

#include <array>

// The outcome of a write, judged after its read-back from the indicators
// that take part in the verdict.
struct WriteVerdict
{
    bool success = false;
    QString caption; // "Information" or "Error"
    QString text;
};

WriteVerdict judgeWrite(const std::array<IndicatorState, IndicatorCount> &states);
