#pragma once

#include <array>
#include <optional>
#include <string_view>

// GSHHG resolutions the generator offers: "crude" (about 25 km, in Debian's
// gmt-common; the test build's region data, which only the install and
// package checks read), "intermediate" (about 1 km, also in gmt-common),
// "high" (about 200 m, carried by Debian's gmt-gshhg-high; the data the tool
// ships) and "full" (the original WVS detail, carried by gmt-gshhg-full or,
// on some releases, already by gmt-common).
enum class ShorelineResolution { Crude, Intermediate, High, Full };

struct ShorelineResolutionName
{
    ShorelineResolution resolution;
    std::string_view name; // --resolution NAME, and the .complete marker
    char gmtLetter;        // GMT's -D<letter>
};

inline constexpr std::array<ShorelineResolutionName, 4> ShorelineResolutionNames{{
    {ShorelineResolution::Crude, "crude", 'c'},
    {ShorelineResolution::Intermediate, "intermediate", 'i'},
    {ShorelineResolution::High, "high", 'h'},
    {ShorelineResolution::Full, "full", 'f'},
}};

constexpr const ShorelineResolutionName &shorelineResolutionName(ShorelineResolution resolution)
{
    for (const ShorelineResolutionName &entry : ShorelineResolutionNames) {
        if (entry.resolution == resolution)
            return entry;
    }
    return ShorelineResolutionNames[2]; // high
}

constexpr std::optional<ShorelineResolution> shorelineResolutionNamed(std::string_view name)
{
    for (const ShorelineResolutionName &entry : ShorelineResolutionNames) {
        if (entry.name == name)
            return entry.resolution;
    }
    return std::nullopt;
}
