#include "map/CoastLineFile.h"

#include "map/MapTextFields.h"

#include <QFile>

#include <bit>
#include <cstdint>
#include <cstring>

// Coast-line files are large (close to a million points for a region at
// full detail), so the reader works on bytes without a text object per
// line. A point line of the files' own form ("I.FFFF TAB I.FFFF", CR LF) is
// read with word operations; any other line (separators, other number
// forms, faults) goes through the general reader of the map's text files,
// which gives the same values. Each polyline's list is sized once from the
// count of lines up to the next separator.

namespace coastline {

namespace {

constexpr std::uint64_t Ones = 0x0101010101010101ULL;
constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;

// High bit of each byte of `word` set exactly where that byte is zero.
inline std::uint64_t zeroBytes(std::uint64_t word)
{
    return ~(((word & Low7) + Low7) | word | Low7);
}

// Four digit bytes, the first one lowest, as their number.
inline std::uint32_t fourDigits(std::uint32_t digits)
{
    digits = digits * 10 + (digits >> 8); // pairs in bytes 0 and 2
    return ((digits & 0x00FF00FFu) * (1u + (100u << 16))) >> 16;
}

// The coast-line files' own number form "I.FFFF": an optional minus, one to
// three digits, a point and four digits, read eight bytes at a time. Reads
// at most 10 bytes from `p`. False for any other form.
inline bool readFourDecimals(const char *&p, double &value)
{
    const char *q = p;
    const bool negative = *q == '-';
    q += negative ? 1 : 0;
    std::uint64_t word;
    std::memcpy(&word, q, sizeof word); // bytes in text order, the first lowest
    const std::uint64_t dots = zeroBytes(word ^ (Ones * '.'));
    if (!dots)
        return false;
    const int dot = std::countr_zero(dots) / 8;
    if (dot < 1 || dot > 3 || maptext::detail::isDigit(q[dot + 5]) || q[dot + 5] == '.' || q[dot + 5] == 'e'
        || q[dot + 5] == 'E')
        return false;
    // The integer digits and the four after the point must be digits; the
    // point and any byte beyond are checked as a '0'.
    const std::uint64_t integerMask = (std::uint64_t(1) << (8 * dot)) - 1;
    const std::uint64_t digitMask = integerMask | (std::uint64_t(0xFFFFFFFF) << (8 * (dot + 1)));
    const std::uint64_t checked = (word & digitMask) | (Ones * '0' & ~digitMask);
    if (((checked + Ones * 0x46) | (checked - Ones * '0')) & ~Low7)
        return false;
    const std::uint64_t digits = checked - Ones * '0';
    // Integer digits right-aligned in four bytes (leading zeros), the
    // fraction's four bytes as they stand.
    const auto integer = fourDigits(static_cast<std::uint32_t>((digits & integerMask) << (8 * (4 - dot))));
    const auto fraction = fourDigits(static_cast<std::uint32_t>(digits >> (8 * (dot + 1))));
    const double magnitude = static_cast<double>(integer * 10000u + fraction) / 1e4;
    value = negative ? -magnitude : magnitude;
    p = q + dot + 5;
    return true;
}

inline bool readNumber(const char *&p, double &value)
{
    return readFourDecimals(p, value) || maptext::readPlainDecimal(p, value);
}

// Room a point line of the usual form needs to be read without looking
// for its end first: two numbers, a TAB, CR LF.
constexpr qsizetype FastLineReach = 2 * maptext::PlainDecimalReach + 4;

// Reads a usual point line "lon TAB lat CR LF" (or LF) at `p`, advancing
// past its line end. False for anything else, which the general reader
// then takes (separator lines, blanks, exponents, faults).
inline bool readUsualPoint(const char *&p, double &lon, double &lat)
{
    const char *q = p;
    if (!readNumber(q, lon) || *q != '\t')
        return false;
    ++q;
    if (!readNumber(q, lat))
        return false;
    if (q[0] == '\r' && q[1] == '\n')
        q += 2;
    else if (q[0] == '\n')
        q += 1;
    else
        return false;
    p = q;
    return true;
}

// Number of LF bytes in [at, end), eight bytes at a time.
std::size_t countLineFeeds(const char *at, const char *end)
{
    std::size_t count = 0;
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        word ^= Ones * '\n'; // LF bytes become zero
        count += static_cast<std::size_t>(((zeroBytes(word) >> 7) * Ones) >> 56);
    }
    for (; at < end; ++at)
        count += *at == '\n' ? 1 : 0;
    return count;
}

// Lines from `at` up to the next ">" line: room for the points of the
// polyline that starts there ('>' stands in no point line).
qsizetype linesUpToNextSeparator(const char *at, const char *end)
{
    const auto *gt = static_cast<const char *>(std::memchr(at, '>', static_cast<std::size_t>(end - at)));
    return static_cast<qsizetype>(countLineFeeds(at, gt ? gt : end)) + 1;
}

} // namespace

TCoastLineLoad parse(QByteArrayView bytes, const QString &fileName)
{
    TCoastLineLoad result;
    TCoastLine &coast = result.coastLine;
    QList<TKoord> *curve = nullptr; // of the current polyline
    bool pointSeen = false;         // since the current polyline was started
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    // `from`: the first line that may hold a point of the new polyline.
    const auto startPolyline = [&](const char *from) {
        coast.append(TSegment{});
        curve = &coast.last().Curve;
        curve->reserve(linesUpToNextSeparator(from, end));
        pointSeen = false;
    };

    int lineNumber = 0;
    while (p < end) {
        ++lineNumber;
        const char *const lineStart = p;
        double lon;
        double lat;
        if (end - p >= FastLineReach && *p != '>' && readUsualPoint(p, lon, lat)) {
            if (!curve)
                startPolyline(lineStart);
            curve->append(TKoord{lat, lon});
            pointSeen = true;
            continue;
        }

        const auto *lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const std::string_view line(p, static_cast<std::size_t>((lf ? lf : end) - p));
        p = lf ? lf + 1 : end;
        if (maptext::lineContent(line) == ">") {
            if (pointSeen || !curve)
                startPolyline(p);
            continue;
        }
        TKoord point;
        if (!maptext::readPoint(line, point.Lon, point.Lat)) {
            result.error = maptext::lineError(fileName, lineNumber,
                                              maptext::quoted(maptext::lineContent(line))
                                                  + QStringLiteral(" is not a point (longitude TAB latitude)"));
            coast.clear();
            return result;
        }
        if (!curve)
            startPolyline(lineStart);
        curve->append(point);
        pointSeen = true;
    }
    result.ok = true;
    return result;
}

TCoastLineLoad load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TCoastLineLoad result;
        result.error = maptext::cannotOpen(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        TCoastLineLoad result;
        result.error = maptext::cannotOpen(path, file.errorString());
        return result;
    }
    return parse(bytes, path);
}

} // namespace coastline
