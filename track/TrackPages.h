#pragma once

#include "domain/RegionCatalogue.h"

#include <QString>
#include <QStringView>

#include <optional>

// The pages a downloaded track is placed on. The device logs its positions
// as offsets from the corners of the pages of the map it holds, which is
// not always the region chosen in the tool: the points lie on the pages of
// the map reference the device reported in this connection.
namespace trackpages {

struct TChoice
{
    TMapReference pages{};
    // For the user before the download ("Information"): the device holds
    // another map than the chosen region's, or its map is not known.
    std::optional<QString> notice;
};

// `deviceReference`: what the device answered to the reference query in
// this connection (empty when it did not). `chosen` and `chosenPages`: the
// region chosen in the tool and its pages as read from its region map file.
//
// A well-formed reference other than all zeros is the device's map: the
// points lie on its pages, and a notice names both maps when they differ
// from the chosen region's. Without such a reference the chosen region's
// pages are the only ones known: they are used, with a notice that says so.
TChoice choose(QStringView deviceReference, TCountry chosen, const TMapReference &chosenPages);

} // namespace trackpages
