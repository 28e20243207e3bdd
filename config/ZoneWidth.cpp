/*
 * Converts widths between nautical miles and the device's hundredths. staged and takes truncate to
 * the tenths step in the same way, and rangeText builds its message from the same limits.
 */
#include "config/ZoneWidth.h"

#include "device/NumberText.h"

#include <cmath>

namespace zonewidth {

namespace {

constexpr double HundredthsPerNm = 100.0;

QString nmText(int hundredths)
{
    return QString::number(hundredths / HundredthsPerNm, 'f', 1);
}

} // namespace

std::optional<int> staged(const QString &text)
{
    const auto h = numtext::parseHundredths(text);
    if (!h)
        return std::nullopt;
    // Integer division truncates to the step: 257 / 10 * 10 gives 250.
    return *h / StepHundredths * StepHundredths;
}

bool takes(double nm)
{
    const double hundredths = nm * HundredthsPerNm;
    if (!std::isfinite(hundredths) || hundredths < 0.0)
        return false;
    const double kept = std::floor(hundredths / StepHundredths) * StepHundredths;
    if (kept < MinHundredths || kept > MaxHundredths)
        return false;
    // 0.05 nm gives 5 hundredths, which is kept as 0, so it is refused; only an exact 0 may keep
    // 0.
    return hundredths == 0.0 || kept > 0.0;
}

QString rangeText()
{
    const int largest = MaxHundredths / StepHundredths * StepHundredths;
    return QStringLiteral("%1, or %2 to %3 nm")
        .arg(QString::number(MinHundredths / HundredthsPerNm, 'f', 0), nmText(StepHundredths), nmText(largest));
}

} // namespace zonewidth
