/*
 * Converts between the device's number texts and integers with no locale and no floating point.
 * Decimal, signed whole, hexadecimal and two-place decimal fields are read into integers, and
 * hundredths are written back with one or two decimals. parseWhole builds on parseDigits. Both
 * digit parsers strip leading zeros before they apply their length limits, so padded fields of any
 * width are accepted.
 */
#include "device/NumberText.h"

#include <limits>

namespace numtext {

namespace {

// Eighteen digits reach at most 999999999999999999, below the qint64 maximum of about 9.22e18, so
// the accumulation cannot overflow.
constexpr int kMaxDigits = 18; // keeps every accumulated value inside qint64

// Gives -1 for any character that is not an ASCII hex digit; parseHex rejects the field on that.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isDigit(QChar c)
{
    // Only ASCII '0'..'9', unlike QChar::isDigit, which also accepts digits of other scripts.
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Leading zeros do not count towards the digit limit.
QStringView withoutLeadingZeros(QStringView field)
{
    qsizetype i = 0;
    // Stops before the last character, so an all-zero field keeps one digit: "000" becomes "0",
    // never empty.
    while (i + 1 < field.size() && field[i] == u'0')
        ++i;
    return field.mid(i);
}

} // namespace

std::optional<qint64> parseDigits(QStringView field)
{
    if (field.isEmpty())
        return std::nullopt;
    // The whole field is checked before zeros are stripped, so a non-digit anywhere fails. A field
    // with 19 significant digits fails even when its value would fit in qint64.
    for (QChar c : field)
        if (!isDigit(c))
            return std::nullopt;
    const QStringView significant = withoutLeadingZeros(field);
    if (significant.size() > kMaxDigits)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : significant)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

std::optional<int> parseWhole(QStringView text)
{
    QStringView t = text.trimmed();
    bool negative = false;
    // At most one sign is taken. A blank between the sign and the digits makes parseDigits fail,
    // so "- 5" gives nothing.
    if (!t.isEmpty() && (t.front() == u'+' || t.front() == u'-')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    const std::optional<qint64> digits = parseDigits(t);
    if (!digits)
        return std::nullopt;
    const qint64 value = negative ? -*digits : *digits;
    // The range is checked in qint64 after the sign is applied, so "-2147483648" is accepted and
    // "2147483648" is not.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
}

std::optional<qint64> parseHex(QStringView field)
{
    if (field.isEmpty())
        return std::nullopt;
    for (QChar c : field)
        if (hexValue(c) < 0)
            return std::nullopt;
    const QStringView significant = withoutLeadingZeros(field);
    // Fifteen hex digits are 60 bits, so the value stays inside qint64.
    if (significant.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : significant)
        value = value * 16 + hexValue(c);
    return value;
}

std::optional<int> parseHundredths(QStringView text)
{
    QStringView t = text.trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) {
        negative = t[0] == u'-';
        t = t.mid(1);
    }
    const qsizetype point = t.indexOf(u'.');
    const QStringView whole = point < 0 ? t : t.left(point);
    const QStringView fraction = point < 0 ? QStringView() : t.mid(point + 1);
    // A lone "." or a lone sign leaves both parts empty and fails; "5." and ".5" pass and give 500
    // and 50.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // Every fraction digit is checked, though only the first two are used: "2.579" gives 200 + 50
    // + 7 = 257, and a second '.' fails here.
    for (QChar c : fraction)
        if (!isDigit(c))
            return std::nullopt;
    qint64 value = 0;
    if (!whole.isEmpty()) {
        const std::optional<qint64> w = parseDigits(whole);
        // Limits the whole part to 21474836 so the product fits in int; adding up to 99 can still
        // go past the int maximum, hence the check below.
        if (!w || *w > std::numeric_limits<int>::max() / 100)
            return std::nullopt;
        value = *w * 100;
    }
    if (fraction.size() >= 1)
        value += 10 * (fraction[0].unicode() - u'0');
    if (fraction.size() >= 2)
        value += fraction[1].unicode() - u'0';
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(negative ? -value : value);
}

QString oneDecimal(qint64 hundredths)
{
    const bool negative = hundredths < 0;
    // magnitude in hundredths, rounded half away from zero to tenths
    const quint64 magnitude = negative ? quint64(0) - quint64(hundredths) : quint64(hundredths);
    // Adding 5 before dividing rounds the magnitude: 25 gives 3 tenths ("0.3") and 24 gives 2
    // ("0.2").
    const quint64 tenths = (magnitude + 5) / 10;
    QString text = QString::number(tenths / 10) + u'.' + QString::number(tenths % 10);
    // A value that rounds to zero, such as -4, is shown as "0.0" with no minus sign.
    if (negative && tenths != 0)
        text.prepend(u'-');
    return text;
}

QString twoDecimals(qint64 hundredths)
{
    const bool negative = hundredths < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(hundredths) : quint64(hundredths);
    // The fraction is padded to two digits: 5 gives "0.05" and -368 gives "-3.68".
    QString text =
        QString::number(magnitude / 100) + u'.' + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar(u'0'));
    if (negative)
        text.prepend(u'-');
    return text;
}

} // namespace numtext
