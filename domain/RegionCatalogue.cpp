/*
 * Holds the fixed table of regions and the codec of the 59-character map reference. The reference
 * is twelve 16-bit words written as four upper-case hex digits and separated by commas; each group
 * of four is the south, west, north and east edges of one of three pages, in reference units.
 * mapref parses, decodes and encodes that text, and fails on a wrong length, a bad separator or
 * digit, or a value out of range. region looks up rows by country, builds file names, identifies a
 * reference by exact text, works out the initial view and assigns a point to a page by the
 * region's layout.
 */
#include "domain/RegionCatalogue.h"

#include "domain/RoundHalfEven.h"

#include <cmath>
#include <limits>

namespace {

// Tables 1 and 2 of the region catalogue in one place: identity, files,
// map reference, drawing area (height x width), page layout and the pages
// that bound the initial view (south, east).
constexpr std::array<TRegion, CountryCount> Regions{{
    {cyAfrica, "cyAfrica", "Africa (RSA)", "Africa", "za", "RSA_Logo.jpg", "Afrika",
     "EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448,1068", 625, 880, plStrips, 0, 2},
    {cyAustralia_SW, "cyAustralia_SW", "Australia-SW", "Australia_SW", "a1", "Australia_SW_Logo.jpg", "Australia",
     "EB60,3F48,F358,4308,EB60,4308,F358,4704,EB60,4704,F358,4A88", 625, 736, plStrips, 0, 2},
    {cyBahrain, "cyBahrain", "Bahrain", "Bahrain", "bh", "Bahrain_Logo.jpg", "Bahrain",
     "0CE4,1608,0E4C,18D8,0B04,1608,0CE4,18D8,0B04,18D8,0CE4,1B9C", 577, 880, plNorthOverTwo, 1, 2},
    {cyBangladesh_Myanmar, "cyBangladesh_Myanmar", "Bangladesh + Myanmar", "Bangladesh_Myanmar", "bd",
     "Bangladesh_Myanmar_Logo.jpg", "Bangladesh_Myanmar", "08E8,2328,0B40,30C0,06CC,2328,08E8,30C0,0348,2328,06CC,30C0",
     550, 880, plBands, 2, 0},
    {cyBrasil, "cyBrasil", "Brazil", "Brasil", "br", "Brasil_Logo.jpg", "Brazil",
     "FD30,E3E0,0528,F3D0,F538,E3E0,FD30,F3D0,ED40,E3E0,F538,F3D0", 626, 417, plBands, 2, 0},
    {cyCambodia, "cyCambodia", "Cambodia", "Cambodia", "kh", "Cambodia_Logo.jpg", "Cambodia",
     "0000,2C88,0690,3048,0000,3048,0690,30C0,0000,30C0,0690,3840", 626, 880, plStrips, 0, 2},
    {cyEcuador, "cyEcuador", "Ecuador", "Ecuador", "ec", "Ecuador_Logo.jpg", "Ecuador",
     "0168,D120,0960,E110,F970,D120,0168,E110,F1F0,D120,F970,E110", 626, 417, plBands, 2, 0},
    {cyFrance, "cyFrance", "France", "France", "fr", "France_Logo.jpg", "France",
     "12C0,FD30,1860,FF4C,12C0,FF4C,1860,012C,12C0,012C,1860,04B0", 625, 578, plStrips, 0, 2},
    {cyGermany, "cyGermany", "Germany", "Germany", "de", "Germany_Logo.jpg", "Germany",
     "1608,0168,1B30,03C0,1608,03C0,1B30,0618,1608,0618,1B30,07F8", 625, 514, plStrips, 0, 2},
    {cyGhana, "cyGhana", "Ghana", "Ghana", "gh", "Ghana_Logo.jpg", "Ghana",
     "FF10,F448,0708,FB50,FF10,FB50,0708,0000,FF10,0000,0708,0708", 374, 880, plStrips, 0, 2},
    {cyGulfCarib, "cyGulfCarib", "Gulf-Caribbean", "GulfCarib", "gc", "GulfCarib_Logo.jpg", "Gulf-Carib",
     "0708,D120,0F00,DCD8,0708,DCD8,0F00,E638,0258,D828,0708,E638", 520, 880, plTwoOverSouth, 2, 1},
    {cyGuyana_Suriname_FrenchGuiana, "cyGuyana_Suriname_FrenchGuiana", "Guyana + Suriname + French Guiana",
     "Guyana_Suriname_FrenchGuiana", "gy", "Guyana_Suriname_FrenchGuiana_Logo.jpg", "Guyana-Suriname-FrenchGuiana",
     "0000,E020,07F8,E548,0000,E548,07F8,E6B0,0000,E6B0,07F8,EE30", 600, 880, plStrips, 0, 2},
    {cyIceland, "cyIceland", "Iceland", "Iceland", "is", "Iceland_Logo.jpg", "Iceland",
     "1AB8,EAE8,22B0,F6A0,1AB8,F6A0,22B0,0000,1AB8,0000,22B0,0708", 625, 880, plStrips, 0, 2},
    {cyIndia, "cyIndia", "Indian Ocean", "India", "in", "Indien_Logo.jpg", "Indien",
     "0582,245A,0BF4,2B5C,0294,1F2C,0780,2A6C,0780,1D4C,0BF4,245A", 625, 880, plIndia, 1, 0},
    {cyIndonesia_CR, "cyIndonesia_CR", "Indonesia-CR", "Indonesia_CR", "i0", "Indonesia_Logo.jpg", "Indonesia_CR",
     "FA9C,2F58,021C,3318,FA9C,3318,021C,36D8,FA9C,36D8,021C,3A98", 626, 880, plStrips, 0, 2},
    {cyIndonesia_E, "cyIndonesia_E", "Indonesia-E", "Indonesia_E", "i2", "Indonesia_Logo.jpg", "Indonesia_E",
     "FA60,3750,01E0,3B10,FA60,3B10,01E0,3ED0,FA60,3ED0,01E0,4290", 626, 880, plStrips, 0, 2},
    {cyIndonesia_W, "cyIndonesia_W", "Indonesia-W", "Indonesia_W", "i1", "Indonesia_Logo.jpg", "Indonesia_W",
     "FBC8,2C10,0348,2FD0,FBC8,2FD0,0348,3390,F718,3390,0348,3750", 626, 880, plStrips, 0, 2},
    {cyKuwait, "cyKuwait", "Kuwait", "Kuwait", "ku", "Kuwait_Logo.jpg", "Kuwait",
     "04B0,0E88,0F78,120C,04B0,120C,0F78,1608,04B0,1608,0F78,1D10", 625, 792, plStrips, 0, 2},
    {cyMalaysia, "cyMalaysia", "Malaysia", "Malaysia", "my", "Malaysia_Logo.jpg", "Malaysia",
     "FE98,2E68,05A0,32A0,FE98,32A0,05A0,35E8,FE98,35E8,05A0,3840", 626, 880, plStrips, 0, 2},
    {cyMalaysia_E, "cyMalaysia_E", "Malaysia East", "Malaysia_East", "me", "Malaysia_Logo.jpg", "Malaysia-East",
     "0000,32DC,03C0,34F8,0000,34F8,03C0,3660,0000,3660,03C0,3804", 626, 880, plStrips, 0, 2},
    {cyMalaysia_W, "cyMalaysia_W", "Malaysia West", "Malaysia_West", "mw", "Malaysia_Logo.jpg", "Malaysia-West",
     "0000,2D78,03C0,2F88,0000,2F88,03C0,3060,0000,3060,03C0,32A0", 626, 880, plStrips, 0, 2},
    {cyMauritania, "cyMauritania", "Mauritania", "Mauritania", "mr", "Mauritania_Logo.jpg", "Mauritania",
     "0690,F358,0E10,F898,0690,F898,0E10,F9E8,0690,F9E8,0E10,FE98", 626, 880, plStrips, 0, 2},
    {cyMexico, "cyMexico", "Mexico", "Mexico", "mx", "Mexico_Logo.jpg", "Mexico",
     "0960,C7C0,1068,D120,0960,D120,1068,DBE8,05A0,CBF8,0960,DBE8", 520, 880, plTwoOverSouth, 2, 1},
    {cyNorthamerica_E, "cyNorthamerica_E", "North-America-E", "Northamerica_East", "ne", "Northamerica_East_Logo.jpg",
     "Northamerica-East", "12C0,CCE8,1AB8,DCD8,12C0,DCD8,1AB8,ECC8,0AC8,D120,12C0,E110", 575, 880, plTwoOverSouth, 2,
     1},
    {cyNorthamerica_W, "cyNorthamerica_W", "North-America-W", "Northamerica_West", "nw", "Northamerica_West_Logo.jpg",
     "Northamerica-West", "1950,B7D0,2148,C7C0,1158,BCF8,1950,CCE8,0960,C130,1158,D120", 620, 462, plBands, 2, 2},
    {cyNorway, "cyNorway", "Norway", "Norway", "no", "Norway_Logo.jpg", "Norway",
     "1AB8,0168,21C0,0528,1AB8,0528,21C0,0960,1AB8,0960,21C0,1068", 625, 583, plStrips, 0, 2},
    {cyOman, "cyOman", "Oman", "Oman", "om", "Oman_Logo.jpg", "Oman",
     "0618,1770,0D20,19C8,0618,19C8,0D20,1B30,0618,1B30,0D20,1E78", 625, 587, plStrips, 0, 2},
    {cyPakistan, "cyPakistan", "Pakistan", "Pakistan", "pk", "Pakistan_Logo.jpg", "Pakistan",
     "0618,1950,0CA8,1E3C,0618,1E3C,0CA8,1F4A,0618,1F4A,0CA8,2328", 626, 880, plStrips, 0, 2},
    {cyQatar, "cyQatar", "Qatar", "Qatar", "qa", "Qatar_Logo.jpg", "Qatar",
     "0CE4,1608,0E4C,18D8,0B04,1608,0CE4,18D8,0B04,18D8,0CE4,1BA8", 577, 880, plNorthOverTwo, 1, 2},
    {cySaudiArabia, "cySaudiArabia", "Saudi Arabia", "SaudiArabia", "sa", "SaudiArabia_Logo.jpg", "Saudi Arabia",
     "04B0,0E88,0F78,120C,04B0,120C,0F78,1608,04B0,1608,0F78,1D04", 625, 792, plStrips, 0, 2},
    {cySE_Africa_Madagascar, "cySE_Africa_Madagascar", "SE-Africa + Madagascar", "SE_Africa_Madagascar", "mg",
     "SE_Africa_Madagascar_Logo.jpg", "SE_Africa_Madagascar",
     "FA60,0F00,FE98,1EF0,F6A0,0F00,FA60,1EF0,F2E0,0F00,F6A0,1EF0", 626, 851, plBands, 2, 0},
    {cySingapore, "cySingapore", "Singapore", "Singapore", "sg", "Singapore_Logo.jpg", "Singapore",
     "0000,2E68,03C0,32A0,0000,32A0,03C0,35E8,0000,35E8,03C0,3840", 335, 880, plStrips, 0, 2},
    {cySpain, "cySpain", "Spain", "Spain", "es", "Spain_Logo.jpg", "Spain",
     "10A4,FAD8,14DC,FD30,10A4,FD30,14DC,FF88,10A4,FF88,14DC,0258", 625, 851, plStrips, 0, 2},
    {cySriLanka, "cySriLanka", "Sri Lanka", "SriLanka", "lk", "SriLanka_Logo.jpg", "SriLanka",
     "FF10,1FE0,0708,2454,FF10,2454,0708,25BC,FF10,25BC,0708,2DF0", 626, 880, plStrips, 0, 2},
    {cySweden, "cySweden", "Sweden", "Sweden", "se", "Sweden_Logo.jpg", "Sweden",
     "19C8,04B0,1EF0,07F8,19C8,07F8,1EF0,0B40,19C8,0B40,1EF0,0E88", 625, 597, plStrips, 0, 2},
    {cyThailand, "cyThailand", "Thailand", "Thailand", "th", "Thailand_Logo.jpg", "Thailand",
     "0294,2AE4,06CC,2EA4,0294,2EA4,06CC,2F1C,0294,2F1C,06CC,3228", 527, 860, plStrips, 0, 2},
    {cyUK, "cyUK", "UK", "UK", "uk", "UK_Logo.jpg", "UK", "1680,FA60,1C98,FDE4,1680,FDE4,1C98,FF10,1680,FF10,1C98,04B0",
     625, 625, plStrips, 0, 2},
}};

// of() and fromOrdinal() index the array directly by ordinal, so each row must sit at the index of
// its country.
constexpr bool ordinalsInOrder()
{
    for (int i = 0; i < CountryCount; ++i) {
        if (Regions[static_cast<std::size_t>(i)].country != static_cast<TCountry>(i))
            return false;
    }
    return true;
}
static_assert(ordinalsInOrder(), "region table rows must follow the ordinals");

// Every reference then passes the length check of parseWords, which pages() relies on.
constexpr bool referencesWellSized()
{
    for (const TRegion &r : Regions) {
        if (r.mapReference.size() != ReferenceTextLength || r.mapExtension.size() != 2)
            return false;
    }
    return true;
}
static_assert(referencesWellSized(), "every reference has 59 characters and every extension 2");

// The explicit length converts exactly the characters of the view.
QString fromView(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Returns the value of one upper-case hex digit, or -1 for any other character, which makes
// parseWords reject the text.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1; // lower case is not part of the format
}


} // namespace

namespace mapref {

std::optional<TReferenceWords> parseWords(QStringView text)
{
    // Any length other than the exact one is refused before any character is read.
    if (text.size() != ReferenceTextLength)
        return std::nullopt;
    TReferenceWords words{};
    for (int w = 0; w < ReferenceWordCount; ++w) {
        // Each word takes five characters, four digits and then a comma, except the last word. For
        // example, word 2 starts at 10, and the comma before it is at 9.
        const qsizetype at = w * 5;
        if (w > 0 && text[at - 1] != u',')
            return std::nullopt;
        unsigned value = 0;
        for (int d = 0; d < 4; ++d) {
            const int digit = hexDigit(text[at + d]);
            if (digit < 0)
                return std::nullopt;
            // Four digits build a value from 0 to 0xFFFF, so the 16-bit cast loses nothing.
            value = value * 16u + static_cast<unsigned>(digit);
        }
        // The 16 bits are read as signed, so FFFF becomes -1 and every value from 8000 up is
        // negative.
        words[static_cast<std::size_t>(w)] = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    }
    return words;
}

TMapReference decode(const TReferenceWords &words)
{
    TMapReference points{};
    for (int p = 0; p < 3; ++p) {
        // Page p uses words 4p to 4p+3, each divided by ReferenceUnitsPerDegree to give degrees.
        const auto word = [&](int i) { return words[static_cast<std::size_t>(p * 4 + i)] / ReferenceUnitsPerDegree; };
        points[static_cast<std::size_t>(2 * p)] = TKoord{word(0), word(1)};     // south, west
        points[static_cast<std::size_t>(2 * p + 1)] = TKoord{word(2), word(3)}; // north, east
    }
    return points;
}

// The text form of decode, which yields nothing when parseWords rejects the text.
std::optional<TMapReference> decode(QStringView text)
{
    const auto words = parseWords(text);
    if (!words)
        return std::nullopt;
    return decode(*words);
}

std::optional<std::int16_t> encodeWord(double degrees)
{
    if (!std::isfinite(degrees))
        return std::nullopt;
    // Rounding half to even happens before the range check, so a value just past a bound is judged
    // by its rounded units.
    const double units = roundHalfEven(degrees * ReferenceUnitsPerDegree);
    // Units outside -32768 to 32767 are refused rather than wrapped.
    if (units < std::numeric_limits<std::int16_t>::min() || units > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(units);
}

QString wordText(std::int16_t word)
{
    // The cast to unsigned prints a negative word as its two's complement, so -1 becomes FFFF.
    return QStringLiteral("%1").arg(static_cast<std::uint16_t>(word), 4, 16, QLatin1Char('0')).toUpper();
}

std::optional<TReferenceWords> encodeWords(const TMapReference &points)
{
    TReferenceWords words{};
    for (int p = 0; p < 3; ++p) {
        const TKoord &sw = points[static_cast<std::size_t>(2 * p)];
        const TKoord &ne = points[static_cast<std::size_t>(2 * p + 1)];
        // Each page gives south-west latitude and longitude, then north-east latitude and
        // longitude, the same order decode reads.
        const std::array<double, 4> coordinates{sw.Lat, sw.Lon, ne.Lat, ne.Lon};
        for (int i = 0; i < 4; ++i) {
            const auto word = encodeWord(coordinates[static_cast<std::size_t>(i)]);
            // The first coordinate that cannot be encoded fails the whole reference.
            if (!word)
                return std::nullopt;
            words[static_cast<std::size_t>(p * 4 + i)] = *word;
        }
    }
    return words;
}

std::optional<QString> encode(const TMapReference &points)
{
    const auto words = encodeWords(points);
    if (!words)
        return std::nullopt;
    QString text;
    // Twelve four-digit words and eleven commas make the 59 characters.
    text.reserve(ReferenceTextLength);
    for (std::size_t i = 0; i < words->size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += wordText((*words)[i]);
    }
    return text;
}

TPage page(const TMapReference &points, int p)
{
    // p must be 0, 1 or 2, the three pages of a reference.
    Q_ASSERT(p >= 0 && p < 3);
    const TKoord &sw = points[static_cast<std::size_t>(2 * p)];
    const TKoord &ne = points[static_cast<std::size_t>(2 * p + 1)];
    return TPage{sw.Lat, sw.Lon, ne.Lat, ne.Lon};
}

} // namespace mapref

namespace region {

// The whole table, in country ordinal order.
std::span<const TRegion, CountryCount> all()
{
    return Regions;
}

const TRegion &of(TCountry country)
{
    const auto index = static_cast<std::size_t>(country);
    Q_ASSERT(index < Regions.size());
    // An out-of-range country trips the assert in debug builds and otherwise falls back to the
    // cyAfrica row, so callers always get a row.
    return index < Regions.size() ? Regions[index] : Regions[cyAfrica];
}

// Checks an integer before it becomes a TCountry, so the value is within the table.
std::optional<TCountry> fromOrdinal(int ordinal)
{
    if (ordinal < 0 || ordinal >= CountryCount)
        return std::nullopt;
    return static_cast<TCountry>(ordinal);
}

// The file name is the base name, a dot and the two-character extension.
QString regionMapFileName(TCountry country)
{
    const TRegion &r = of(country);
    return fromView(r.baseName) + QLatin1Char('.') + fromView(r.mapExtension);
}

// The coast-line file shares the region's base name.
QString coastLineFileName(TCountry country)
{
    return fromView(of(country).baseName) + QStringLiteral("_CoastLine.dat");
}

QString logoFileName(TCountry country)
{
    return fromView(of(country).logoFile);
}

std::optional<TCountry> identifyReference(QStringView reference)
{
    for (const TRegion &r : Regions) {
        // Only an exact, case-sensitive match of the whole text identifies a row, and the first
        // matching row in table order is returned.
        if (reference == QLatin1StringView(r.mapReference.data(), static_cast<qsizetype>(r.mapReference.size())))
            return r.country;
    }
    return std::nullopt;
}

QString identifiedName(QStringView reference)
{
    const auto country = identifyReference(reference);
    // The row's identifiedName is returned; any other text gives the fixed fallback.
    return country ? fromView(of(*country).identifiedName) : QStringLiteral("Unknown Map");
}

TViewEdges initialView(TCountry country, const TMapReference &points)
{
    const TRegion &r = of(country);
    // North always comes from page 0, and west from page 0 except for cyIndia, whose west edge
    // comes from page 2. East and south come from the pages the row names.
    const int westPage = country == cyIndia ? 2 : 0;
    return TViewEdges{mapref::page(points, 0).North, mapref::page(points, westPage).West,
                      mapref::page(points, r.viewEastPage).East, mapref::page(points, r.viewSouthPage).South};
}

TViewEdges initialView(TCountry country)
{
    // Uses the pages decoded from the table's own reference.
    return initialView(country, pages(country));
}

// Decides a point's page from the page edges alone. Whether a test uses < or <= decides which page
// owns a point lying exactly on a shared edge.
int pageOfPoint(TPageLayout layout, const TMapReference &points, double lat, double lon)
{
    const TPage p0 = mapref::page(points, 0);
    const TPage p1 = mapref::page(points, 1);
    const TPage p2 = mapref::page(points, 2);
    switch (layout) {
    // A point east of page 2's west edge is page 2. Of the rest, a point at or south of page 0's
    // south edge is page 1, and any other is page 0.
    case plNorthOverTwo:
        if (lon > p2.West)
            return 2;
        return lat <= p0.South ? 1 : 0;
    // A point south of page 1's south edge is page 2, and one south of page 0's south edge is page
    // 1. A point exactly on an edge goes to the page north of it.
    case plBands:
        if (lat < p1.South)
            return 2;
        return lat < p0.South ? 1 : 0;
    // A point south of page 0's south edge is page 2. Otherwise a point west of page 1's west edge
    // is page 0, and any other is page 1.
    case plTwoOverSouth:
        if (lat < p0.South)
            return 2;
        return lon < p1.West ? 0 : 1;
    // Pages 0 and 2 are tested by their south-west corners, page 0 first, and a point inside
    // neither is page 1.
    case plIndia:
        if (lon > p0.West && lat > p0.South)
            return 0;
        if (lon > p2.West && lat > p2.South)
            return 2;
        return 1;
    case plStrips:
        break;
    }
    // A point west of page 0's east edge is page 0. One up to and including page 1's east edge is
    // page 1, and anything beyond is page 2.
    if (lon < p0.East)
        return 0;
    return lon <= p1.East ? 1 : 2;
}

TMapReference pages(TCountry country)
{
    const std::string_view text = of(country).mapReference;
    // The assert catches a row whose digits or commas fail to parse; outside debug builds a
    // default TMapReference is returned then.
    const auto points = mapref::decode(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    Q_ASSERT(points);
    return points.value_or(TMapReference{});
}

} // namespace region
