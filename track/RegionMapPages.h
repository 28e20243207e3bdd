#pragma once

#include "map/RegionCatalogue.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The three pages of a region as its region map file in the data folder
// holds them: lines 1 to 6 are the south-west and north-east corners of
// pages 0, 1 and 2, each "longitude TAB latitude" ("." as decimal
// separator, CR LF or LF line ends). The track download places its points
// on these pages. Later lines (water flags, ...) are not read here.
struct RegionMapPages
{
    std::optional<TMapReference> pages;
    // Why there are none: names the file and, for a bad line, its number
    // (from 1).
    QString error;
};

namespace regionpages {

inline constexpr int CornerLines = 6;

// `fileName` only names the file in error texts. Every corner must lie on
// the earth and every page must have extent (south below north, west of
// east).
RegionMapPages parse(QByteArrayView bytes, const QString &fileName);

// Reads the file's first lines; a file that cannot be opened gives the
// reason.
RegionMapPages load(const QString &path);

} // namespace regionpages
