#pragma once

#include <array>
#include <optional>
#include <string_view>

// GSHHG resolutions the generator offers: "intermediate" (about 1 km, in
// Debian's gmt-common; the test build's region data), "high" (about 200 m,
// carried by Debian's gmt-gshhg-high; the data the tool ships) and "full"
// (the original WVS detail, carried by gmt-gshhg-full or, on some releases,
// already by gmt-common).
enum class ShorelineResolution { Intermediate, High, Full };

struct ShorelineResolutionName
{
    ShorelineResolution resolution;
    std::string_view name; // --resolution NAME, and the .complete marker
    char gmtLetter;        // GMT's -D<letter>
};

inline constexpr std::array<ShorelineResolutionName, 3> ShorelineResolutionNames{{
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
    return ShorelineResolutionNames[1];
}

constexpr std::optional<ShorelineResolution> shorelineResolutionNamed(std::string_view name)
{
    for (const ShorelineResolutionName &entry : ShorelineResolutionNames) {
        if (entry.name == name)
            return entry.resolution;
    }
    return std::nullopt;
}
