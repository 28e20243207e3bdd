/*
 * Encodes map points as 24-bit words relative to a page's south-west corner, and builds all the
 * word lists of a map. encode() rounds the latitude and longitude offsets to units, keeps their
 * low 11 and 12 bits, and can set the upper-left flag. encodeRegion() pairs two such words.
 * encodeMapWords() encodes the reference first, then every page's marks, circles and regions, and
 * fails as a whole on the first point that cannot be encoded.
 */
#include "domain/MapWord.h"

#include "domain/RoundHalfEven.h"

#include <cmath>

namespace {

// The low `bits` bits of an integral value, as the two's complement of any
// width would have them. fmod is exact, so this holds for every finite
// double, also far beyond the range of an integer type.
quint32 lowBits(double integral, int bits)
{
    // With 12 bits the modulus is 4096: an offset of -1 gives an fmod of -1, which becomes 4095.
    const double modulus = std::ldexp(1.0, bits);
    double r = std::fmod(integral, modulus);
    if (r < 0)
        r += modulus;
    return static_cast<quint32>(r);
}

} // namespace

namespace mapword {

std::optional<quint32> encode(const TKoord &point, const TKoord &southWest, bool upperLeft)
{
    // Offsets are rounded half to even before their high bits are dropped, so a point exactly
    // between two units lands on the even one.
    const double d = roundHalfEven((point.Lat - southWest.Lat) * UnitsPerDegree);
    const double c = roundHalfEven((point.Lon - southWest.Lon) * UnitsPerDegree);
    if (!std::isfinite(d) || !std::isfinite(c))
        return std::nullopt;
    // Latitude fills bits 12 to 22 and longitude bits 0 to 11, so bit 23 is set only by the flag.
    quint32 word = (lowBits(d, 11) << 12) | lowBits(c, 12);
    if (upperLeft)
        word |= UpperLeftFlag;
    return word;
}

QString text(quint32 word)
{
    // Only the low 24 bits are printed, zero-padded to six digits.
    return QStringLiteral("%1").arg(word & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<RegionWords> encodeRegion(const TGeoMap &region, const TKoord &southWest)
{
    // The upper-left corner is Top with Left, and the lower-right corner is Bottom with Right.
    const auto upperLeft = encode(TKoord{region.Top, region.Left}, southWest, true);
    const auto lowerRight = encode(TKoord{region.Bottom, region.Right}, southWest, false);
    if (!upperLeft || !lowerRight)
        return std::nullopt;
    return RegionWords{*upperLeft, *lowerRight};
}

} // namespace mapword

std::optional<TMapWords> encodeMapWords(const TMapContent &content, const TMapReference &pages)
{
    TMapWords words;
    const std::optional<QString> reference = mapref::encode(pages);
    if (!reference)
        return std::nullopt;
    words.reference = *reference;
    for (int p = 0; p < MapPageCount; ++p) {
        const auto page = static_cast<std::size_t>(p);
        // The even entries of pages are the south-west corners, so page p's points are measured
        // from pages[2p].
        const TKoord &corner = pages[2 * page];
        for (const TKoord &mark : content.marks[page]) {
            const auto w = mapword::encode(mark, corner, false);
            if (!w)
                return std::nullopt;
            words.marks[page].append(*w);
        }
        for (const TKoord &circle : content.circles[page]) {
            const auto w = mapword::encode(circle, corner, false);
            if (!w)
                return std::nullopt;
            words.circles[page].append(*w);
        }
        for (const TGeoMap &region : content.regions[page]) {
            const auto r = mapword::encodeRegion(region, corner);
            if (!r)
                return std::nullopt;
            words.regions[page].append(r->upperLeft);
            words.regions[page].append(r->lowerRight);
        }
    }
    return words;
}
