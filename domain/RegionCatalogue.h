#pragma once

#include "domain/TKoord.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The 37 regions whose map a device can hold, in the order of the region
// choice window. The ordinal is what `MapCountry` stores.
enum TCountry : std::uint8_t {
    cyAfrica,
    cyAustralia_SW,
    cyBahrain,
    cyBangladesh_Myanmar,
    cyBrasil,
    cyCambodia,
    cyEcuador,
    cyFrance,
    cyGermany,
    cyGhana,
    cyGulfCarib,
    cyGuyana_Suriname_FrenchGuiana,
    cyIceland,
    cyIndia,
    cyIndonesia_CR,
    cyIndonesia_E,
    cyIndonesia_W,
    cyKuwait,
    cyMalaysia,
    cyMalaysia_E,
    cyMalaysia_W,
    cyMauritania,
    cyMexico,
    cyNorthamerica_E,
    cyNorthamerica_W,
    cyNorway,
    cyOman,
    cyPakistan,
    cyQatar,
    cySaudiArabia,
    cySE_Africa_Madagascar,
    cySingapore,
    cySpain,
    cySriLanka,
    cySweden,
    cyThailand,
    cyUK,
};

inline constexpr int CountryCount = 37;

// How the three pages of a region lie beside each other; decides which page
// a point belongs to and where the map view draws the page boundaries.
enum TPageLayout : std::uint8_t {
    plStrips = 1,       // three strips from west to east
    plNorthOverTwo = 2, // a northern page over two southern pages side by side
    plBands = 3,        // three bands from north to south
    plTwoOverSouth = 4, // two northern pages side by side over a southern page
    plIndia = 5,        // the Indian Ocean's own arrangement
};

// Everything the tool knows about one region.
struct TRegion
{
    TCountry country;
    std::string_view valueName;      // "cyAfrica"
    std::string_view choiceCaption;  // button caption in the region choice window
    std::string_view baseName;       // stem of the region's files
    std::string_view mapExtension;   // two characters
    std::string_view logoFile;       // JPEG picture shown in the main window
    std::string_view identifiedName; // caption suffix when the device holds this map
    std::string_view mapReference;   // 12 words, 59 characters
    int canvasHeight;                // map drawing area, pixels
    int canvasWidth;
    TPageLayout layout;
    int viewSouthPage; // page whose south edge bounds the initial view
    int viewEastPage;  // page whose east edge bounds the initial view
};

// ---------------------------------------------------------------------------
// Map reference: three pages, each south, west, north, east, as 16-bit words
// in units of 1/120 degree, written as 4 upper-case hex digits and joined by
// commas.

inline constexpr int ReferenceTextLength = 59;
inline constexpr int ReferenceWordCount = 12;
inline constexpr double ReferenceUnitsPerDegree = 120.0;

// Point 2p is the south-west and point 2p + 1 the north-east corner of page p,
// the order of the first six lines of a region map file.
using TMapReference = std::array<TKoord, 6>;
using TReferenceWords = std::array<std::int16_t, ReferenceWordCount>;

// One page's edges in degrees.
struct TPage
{
    double South = 0.0;
    double West = 0.0;
    double North = 0.0;
    double East = 0.0;
};

// A view rectangle in degrees (north, west, east, south edge).
struct TViewEdges
{
    double Top = 0.0;
    double Left = 0.0;
    double Right = 0.0;
    double Bottom = 0.0;
};

namespace mapref {

inline constexpr std::string_view AllZero = "0000,0000,0000,0000,0000,0000,0000,0000,0000,0000,0000,0000";

// The words of a well-formed reference: exactly 59 characters, 12 groups of
// 4 upper-case hex digits separated by single commas. Anything else gives
// nothing.
std::optional<TReferenceWords> parseWords(QStringView text);

// Words to the six page corners in degrees (word / 120).
TMapReference decode(const TReferenceWords &words);
std::optional<TMapReference> decode(QStringView text);

// One coordinate to its word: round(degrees * 120) to the nearest integer,
// ties to even. Nothing when the value is not finite or does not fit in 16
// bits (beyond about 273 degrees): such a word would stand for another place.
std::optional<std::int16_t> encodeWord(double degrees);
// A word as 4 upper-case hex digits in two's complement: -4320 gives "EF20".
QString wordText(std::int16_t word);

std::optional<TReferenceWords> encodeWords(const TMapReference &points);
// The 59-character text, or nothing when a coordinate cannot be encoded.
std::optional<QString> encode(const TMapReference &points);

TPage page(const TMapReference &points, int p);

} // namespace mapref

namespace region {

// All regions, indexed by ordinal.
std::span<const TRegion, CountryCount> all();

const TRegion &of(TCountry country);

// The region with this ordinal, or nothing outside 0..36.
std::optional<TCountry> fromOrdinal(int ordinal);

// Region map file: base name + "." + map extension, e.g. "Africa.za".
QString regionMapFileName(TCountry country);
// Coast-line file: base name + "_CoastLine.dat".
QString coastLineFileName(TCountry country);
QString logoFileName(TCountry country);

// The region whose catalogue reference equals the text exactly (case
// sensitive), or nothing.
std::optional<TCountry> identifyReference(QStringView reference);
// Its identified name, or "Unknown Map".
QString identifiedName(QStringView reference);

// The view that "Zoom 1 : 1" shows: north and west edge of page 0 (west of
// page 2 for the Indian Ocean), south and east edges of the pages named in
// the catalogue.
TViewEdges initialView(TCountry country, const TMapReference &points);
TViewEdges initialView(TCountry country);

// The page (0, 1, 2) a point belongs to under the region's layout.
int pageOfPoint(TPageLayout layout, const TMapReference &points, double lat, double lon);

// The catalogue's pages of a region, decoded from its reference.
TMapReference pages(TCountry country);

} // namespace region
