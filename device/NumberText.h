#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Numbers as the device and the window write them: "." as decimal separator
// whatever the locale, no grouping.
namespace numtext {

// A field of decimal digits only (no sign, no blanks); nothing otherwise or
// when the value does not fit.
std::optional<qint64> parseDigits(QStringView field);

// A whole number as a window field or a settings file holds it: blanks
// around, an optional sign, decimal digits; nothing otherwise or outside the
// range of int.
std::optional<int> parseWhole(QStringView text);

// A field of hexadecimal digits only; nothing otherwise or when too long.
std::optional<qint64> parseHex(QStringView field);

// A decimal text ("6", "2.57", "-0.5", ".5", blanks around allowed) in
// hundredths, truncated toward zero beyond the second decimal: "2.579" gives
// 257. Exact (no binary floating point on the way). Nothing when it is no
// decimal number or out of int range.
std::optional<int> parseHundredths(QStringView text);

// Hundredths shown with one decimal, rounded half away from zero: 600 gives
// "6.0", 25 gives "0.3".
QString oneDecimal(qint64 hundredths);

// Hundredths shown with two decimals: 368 gives "3.68".
QString twoDecimals(qint64 hundredths);

} // namespace numtext
