/*
 * Reads the map's plain text files. LineReader cuts the bytes into lines at LF. The field helpers
 * split a line at TABs and parse decimals and 32-bit integers. The error texts name the file, the
 * line and a shortened copy of the field. readDecimal handles short plain decimals by one exact
 * division and passes long mantissas or exponents to std::from_chars. parseDecimal, parseInteger
 * and readPoint refuse anything but blanks after a number.
 */
#include "map/MapTextFields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace maptext {

namespace {

using detail::ExactPowersOfTen;
using detail::isDigit;
using detail::MaxExactMantissa;
using detail::MaxFastDigits;
// 1e22 is the largest power of ten a double holds exactly, and the last entry of ExactPowersOfTen.
constexpr int MaxExactPower = 22;

inline const char *skipBlanks(const char *p, const char *end)
{
    while (p < end && *p == ' ')
        ++p;
    return p;
}

} // namespace

bool LineReader::next(std::string_view &line)
{
    if (m_at >= m_end)
        return false;
    // A last line without LF ends at the end of the bytes. A file ending in LF gives no extra
    // empty line, because m_at then reaches m_end. An empty file gives no line at all.
    const auto *lf = static_cast<const char *>(std::memchr(m_at, '\n', static_cast<std::size_t>(m_end - m_at)));
    const char *lineEnd = lf ? lf : m_end;
    line = std::string_view(m_at, static_cast<std::size_t>(lineEnd - m_at));
    m_at = lf ? lf + 1 : m_end;
    ++m_line;
    return true;
}

const char *readDecimal(const char *at, const char *end, double &value)
{
    const char *p = skipBlanks(at, end);
    // Kept so that the library reader can start at the minus sign.
    const char *signAt = p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }

    // Mantissa digits and the count of those after the point.
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    while (p < end && isDigit(*p)) {
        // Digits past the nineteenth are still counted but not added. The count then exceeds
        // MaxFastDigits and sends the number to the library reader.
        if (digits < MaxFastDigits)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        ++digits;
        ++p;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && isDigit(*p)) {
            if (digits < MaxFastDigits)
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
            ++digits;
            ++fractionDigits;
            ++p;
        }
    }
    // A lone sign, a lone point or text without digits is no number.
    if (digits == 0)
        return nullptr;

    const bool exponent = p < end && (*p == 'e' || *p == 'E');
    // Example: "-12.345" gives mantissa 12345 and 3 fraction digits, so 12345 / 1e3 is rounded
    // once to 12.345 and then negated.
    if (!exponent && digits <= MaxFastDigits && mantissa <= MaxExactMantissa && fractionDigits <= MaxExactPower) {
        // Both operands exact, so the one rounding of the division gives the
        // correctly rounded value of the decimal text.
        const double magnitude = static_cast<double>(mantissa) / ExactPowersOfTen[fractionDigits];
        value = negative ? -magnitude : magnitude;
        return skipBlanks(p, end);
    }

    // Long mantissas and exponents: the library's exact conversion. It takes
    // a minus sign but no plus sign.
    const char *from = negative ? signAt : signAt + (signAt < end && *signAt == '+' ? 1 : 0);
    double parsed = 0.0;
    const auto [stop, error] = std::from_chars(from, end, parsed, std::chars_format::general);
    // A value beyond the range of a double is refused.
    if (error != std::errc() || !std::isfinite(parsed))
        return nullptr;
    value = parsed;
    return skipBlanks(stop, end);
}

bool parseDecimal(std::string_view field, double &value)
{
    const char *end = field.data() + field.size();
    double parsed = 0.0;
    const char *stop = readDecimal(field.data(), end, parsed);
    // Trailing blanks are consumed by readDecimal, so " 1.5 " is read but "1.5x" is not.
    if (stop != end)
        return false;
    value = parsed;
    return true;
}

bool parseDecimal(QStringView text, double &value)
{
    QByteArray latin;
    latin.reserve(text.size());
    for (QChar c : text) {
        // Any character at or above 0x80 is refused. The rest is narrowed one byte each, so the
        // text box follows the file rules.
        if (c.unicode() >= 0x80)
            return false;
        latin += static_cast<char>(c.unicode());
    }
    return parseDecimal(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())), value);
}

bool parseInteger(std::string_view field, int &value)
{
    const char *p = skipBlanks(field.data(), field.data() + field.size());
    const char *end = field.data() + field.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    std::int64_t magnitude = 0;
    int digits = 0;
    while (p < end && isDigit(*p)) {
        magnitude = magnitude * 10 + (*p - '0');
        // Reading stops once the magnitude passes INT_MAX + 1, so the 64-bit value cannot overflow
        // however many digits follow. INT_MAX + 1 is let through only so that a minus can reach
        // INT_MIN.
        if (magnitude > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return false;
        ++digits;
        ++p;
    }
    if (digits == 0 || skipBlanks(p, end) != end)
        return false;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // Example: "-2147483648" is read, but "2147483648" stops here.
    if (signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

std::string_view lineContent(std::string_view line)
{
    const std::size_t cr = line.find('\r');
    return cr == std::string_view::npos ? line : line.substr(0, cr);
}

bool readPoint(std::string_view line, double &lon, double &lat)
{
    const char *end = line.data() + line.size();
    const char *tab = readDecimal(line.data(), end, lon);
    // The longitude must be followed directly by a TAB once its trailing blanks are skipped.
    if (!tab || tab == end || *tab != '\t')
        return false;
    const char *stop = readDecimal(tab + 1, end, lat);
    // The latitude may end at a CR, so CR LF lines read too.
    return stop && (stop == end || *stop == '\r');
}

bool splitFields(std::string_view line, std::string_view *fields, int count)
{
    std::string_view rest = lineContent(line);
    // Example: with count 3, "a\tb\tc\td" gives "a", "b" and "c\td". Extra TABs stay in the last
    // field.
    for (int i = 0; i < count - 1; ++i) {
        const std::size_t tab = rest.find('\t');
        if (tab == std::string_view::npos)
            return false;
        fields[i] = rest.substr(0, tab);
        rest.remove_prefix(tab + 1);
    }
    fields[count - 1] = rest;
    return true;
}

QString lineError(const QString &fileName, int lineNumber, const QString &what)
{
    return QStringLiteral("%1, line %2: %3").arg(fileName).arg(lineNumber).arg(what);
}

QString quoted(std::string_view text)
{
    constexpr std::size_t MaxShown = 40;
    QString shown;
    for (std::size_t i = 0; i < text.size() && i < MaxShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Every other byte, including those from 0x7F upwards, is shown as "?". After 40 bytes,
        // "..." marks the cut.
        shown += ((c >= 0x20 && c < 0x7F) || c == '\t') ? QChar(c) : QChar(u'?');
    }
    if (text.size() > MaxShown)
        shown += QStringLiteral("...");
    return QLatin1Char('\'') + shown + QLatin1Char('\'');
}

QString notANumber(std::string_view field)
{
    return quoted(field) + QStringLiteral(" is not a valid floating point value");
}

QString notAnInteger(std::string_view field)
{
    return quoted(field) + QStringLiteral(" is not a valid integer value");
}

QString cannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

} // namespace maptext
