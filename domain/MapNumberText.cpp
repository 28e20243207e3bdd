/*
 * Writes map numbers as fixed-point text that does not depend on the locale. Each value is first
 * rounded to a count of significant digits, then written with a fixed count of decimals, and a
 * negative zero loses its sign. The edge, pointer and grid helpers only choose the digit counts;
 * the grid helper also snaps to the reference grid first.
 */
#include "domain/MapNumberText.h"

#include "domain/RegionCatalogue.h"
#include "domain/RoundHalfEven.h"

#include <algorithm>
#include <cmath>

namespace mapnumber {

QByteArray fixedAfterSignificant(double value, int significant, int decimals)
{
    // A NaN or an infinity is written as zero with the requested decimals, so callers always get
    // digits.
    if (!std::isfinite(value))
        return QByteArray::number(0.0, 'f', decimals);
    // Formatting with 'g' and reading the text back does the significant-digit rounding: 103.76543
    // at 6 digits becomes 103.765, and 'f' with 4 decimals then gives 103.7650.
    const double rounded = QByteArray::number(value, 'g', significant).toDouble();
    QByteArray text = QByteArray::number(rounded, 'f', decimals);
    // A value that rounds to zero is written without a sign.
    if (text.startsWith('-')
        && std::all_of(text.cbegin() + 1, text.cend(), [](char c) { return c == '0' || c == '.'; }))
        text.remove(0, 1);
    return text;
}

QString edgeText(double degrees)
{
    return QString::fromLatin1(fixedAfterSignificant(degrees, 6, 3));
}

QString pointerText(double degrees)
{
    return QString::fromLatin1(fixedAfterSignificant(degrees, 6, 4));
}

QByteArray gridText(double degrees)
{
    // The value is snapped to the grid before the 7-digit rounding, so the text shows the grid
    // point and not the raw input. A tie between two grid points goes to the even unit count.
    const double onGrid = roundHalfEven(degrees * ReferenceUnitsPerDegree) / ReferenceUnitsPerDegree;
    return fixedAfterSignificant(onGrid, 7, 6);
}

} // namespace mapnumber
