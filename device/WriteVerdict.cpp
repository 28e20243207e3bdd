#include "device/WriteVerdict.h"

WriteVerdict judgeWrite(const std::array<IndicatorState, IndicatorCount> &states)
{
    bool anyDown = false;
    for (const IndicatorRow &row : indicatorTable())
        if (row.inVerdict && states[std::size_t(row.id)].down)
            anyDown = true;
    if (!anyDown)
        return {true, QStringLiteral("Information"), QStringLiteral("Programming was successful")};
    return {false, QStringLiteral("Error"),
            QStringLiteral("Programming failed!\n\rYou cannot change MMSI. Send unit back to your distributor for "
                           "programming MMSI!")};
}
