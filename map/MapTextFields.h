#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <string_view>

// Lines and fields of the map's plain text files (coast lines, region map
// files, mark, circle and region lists).
//
// A line ends at LF; a CR ends its content, so CR LF files and files without
// a last line end read alike. The first field of a line ends at the first
// TAB, each further field at the next TAB, the last field at a CR or the end
// of the line. Numbers use "." as decimal separator whatever the locale;
// blanks around a number are allowed, anything else is not.
namespace maptext {

namespace detail {

// Powers of ten that a double holds exactly.
inline constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr std::uint64_t MaxExactMantissa = std::uint64_t(1) << 53;
inline constexpr int MaxFastDigits = 19; // fit in 64 bits

inline bool isDigit(char c)
{
    return static_cast<unsigned char>(c - '0') < 10;
}

} // namespace detail

// Walks the lines of a file's bytes. `next` hands out each line without its
// LF (a CR is still part of it) and counts lines from 1.
class LineReader
{
public:
    explicit LineReader(QByteArrayView bytes) : m_at(bytes.data()), m_end(bytes.data() + bytes.size()) {}

    bool next(std::string_view &line);
    int lineNumber() const { return m_line; }

private:
    const char *m_at;
    const char *m_end;
    int m_line = 0;
};

// Reads a decimal number starting at `at`, blanks before and after it
// included. Returns where the reading stopped, or nullptr when no finite
// number stands there. The result is the correctly rounded double of the
// text, the same as the C library gives.
const char *readDecimal(const char *at, const char *end, double &value);

// The bulk reader's shortcut for the usual number form "-ddd.dddd": an
// optional minus, digits, optionally a point and digits, 19 digits at most,
// no blanks or exponent. Reads at most PlainDecimalReach bytes from `p`
// (the caller makes sure they are there) and advances `p` past the number.
// False for any other form; the general reader then takes the line.
inline constexpr int PlainDecimalReach = 24;
inline bool readPlainDecimal(const char *&p, double &value);

// A whole field as a decimal number / decimal integer (32 bits).
bool parseDecimal(std::string_view field, double &value);
bool parseInteger(std::string_view field, int &value);

// A field as a decimal number, from a text box: the same rules.
bool parseDecimal(QStringView text, double &value);

// The content of a line: everything before its first CR.
std::string_view lineContent(std::string_view line);

// Reads a point line, "longitude TAB latitude". False when the line is not
// exactly that.
bool readPoint(std::string_view line, double &lon, double &lat);

// Splits a line's content into `count` fields (the last one ends at a CR or
// the end of the line). False when the line holds fewer TABs than needed.
bool splitFields(std::string_view line, std::string_view *fields, int count);

// "<file>, line <n>: <what>".
QString lineError(const QString &fileName, int lineNumber, const QString &what);

// A line or field quoted for an error message: at most 40 characters, TAB
// kept, other bytes outside printable ASCII shown as "?".
QString quoted(std::string_view text);

// "'<text>' is not a valid floating point value" / "... integer value".
QString notANumber(std::string_view field);
QString notAnInteger(std::string_view field);

// "Cannot open file "<path>". <reason>"
QString cannotOpen(const QString &path, const QString &reason);

} // namespace maptext

inline bool maptext::readPlainDecimal(const char *&p, double &value)
{
    using namespace maptext::detail;
    const char *q = p;
    const bool negative = *q == '-';
    q += negative ? 1 : 0;
    std::uint64_t mantissa = 0;
    const char *const digitsStart = q;
    const char *limit = digitsStart + MaxFastDigits;
    while (q < limit && isDigit(*q)) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q - '0');
        ++q;
    }
    const char *const integerEnd = q;
    if (*q == '.') {
        ++q;
        ++limit; // the point is not a digit
        while (q < limit && isDigit(*q)) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*q - '0');
            ++q;
        }
    }
    const int fractionDigits = q > integerEnd ? static_cast<int>(q - integerEnd) - 1 : 0;
    // More digits, an exponent, no digit at all: the general reader.
    if (q == digitsStart || (q == integerEnd + 1 && integerEnd == digitsStart) || isDigit(*q) || *q == 'e' || *q == 'E'
        || *q == '.' || mantissa > MaxExactMantissa)
        return false;
    const double magnitude = static_cast<double>(mantissa) / ExactPowersOfTen[fractionDigits];
    value = negative ? -magnitude : magnitude;
    p = q;
    return true;
}
