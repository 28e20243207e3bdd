#pragma once

#include <QByteArray>
#include <QString>

// Numbers of the map window and the map files as text: "." as decimal
// separator whatever the locale, never "-0".
namespace mapnumber {

// A view edge ("Lon. W :" ...): 3 decimals after rounding to 6 significant
// digits. 103.76543 gives "103.765".
QString edgeText(double degrees);

// The position under the pointer ("Lon:", "Lat:"): 4 decimals after rounding
// to 6 significant digits. 103.76543 gives "103.7650".
QString pointerText(double degrees);

// A coordinate as the map files write it: put on the grid of 1/120 degree
// (ties to even), rounded to 7 significant digits, then 6 decimals.
// 1.2345 gives "1.233333", 103.77 "103.766700", -0.25 "-0.250000".
QByteArray gridText(double degrees);

// The fixed-point text of `value` with `decimals` decimals after rounding to
// `significant` significant digits.
QByteArray fixedAfterSignificant(double value, int significant, int decimals);

} // namespace mapnumber
