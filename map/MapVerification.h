#pragma once

#include "map/MapChecksum.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The comparisons that tell whether the device holds the map on the PC: its
// map reference, then its six page checksums.
namespace mapverify {

// Label_VerifyMap_OK and Label_VerifyMap_Fail.
inline constexpr const char *OkText = "Korvex map verify: OK !";
inline constexpr const char *DifferentText = "Korvex has different map !";

// The reference in the device's answer to PKVX,GET,REF (a captured text:
// "PKVX,RES,REF," + 59 characters + "*hh" CR): the 59 characters after the
// first 13, or what there is of them, without the checksum part or
// the line end.
QString deviceReference(QStringView captured);

// Exact and case sensitive.
bool referenceMatches(QStringView device, QStringView expected);

// Equal on the low 16 bits of every page: the device keeps 16-bit sums.
bool checksumsMatch(const std::array<int, WirePageCount> &device, const std::array<int, WirePageCount> &expected);

// MapVerify_Result after the device's reference answer; nothing (the result
// keeps its value) while no map verification has been started.
std::optional<bool> afterReferenceAnswer(QStringView captured, QStringView expected, bool mapVerifyActive);

// MapVerify_Result after the device's checksum answer; nothing while no map
// verification has been started.
std::optional<bool> afterChecksumAnswer(const std::array<int, WirePageCount> &device,
                                        const std::array<int, WirePageCount> &expected, bool mapVerifyActive);

} // namespace mapverify
