#pragma once

// GSHHG resolutions the generator offers: "high" (about 200 m) is carried by
// Debian's gmt-gshhg-high, "full" (the original WVS detail) by gmt-gshhg-full
// or, on some releases, already by gmt-common.
enum class ShorelineResolution { High, Full };
