#pragma once

#include <cmath>

// Round to the nearest integer, ties to even, whatever the floating point
// unit's rounding mode.
inline double roundHalfEven(double v)
{
    const double lower = std::floor(v);
    const double diff = v - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}
