#pragma once

#include "line/LineReport.h"

#include <QByteArray>

// The run report as one JSON document (UTF-8, CR LF line ends, keys in
// alphabetical order):
//   {"format": "korvex-line-report", "version": 1, "profile": ..., "start": ..., "end": ...,
//    "devices": [{"port", "unitId", "serial", "mmsiBefore", "mmsiAfter",
//                 "softwareVersionBefore", "softwareVersionAfter",
//                 "mapChecksumsExpected", "mapChecksumsReported" (six "FFFF" words),
//                 "start", "end", "verdict", "verdictReason",
//                 "steps": [{"id", "name", "outcome", "reason", "durationMs"}, ...]}]}
// A value that is not known is null.
namespace linereportjson {

inline constexpr const char *kFormat = "korvex-line-report";
inline constexpr int kVersion = 1;

QByteArray write(const LineReport &report);

} // namespace linereportjson
