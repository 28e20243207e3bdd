#pragma once

#include "domain/MapChecksum.h"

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

// Exact and case sensitive.
bool referenceMatches(QStringView device, QStringView expected);

// Equal on the low 16 bits of every page: the device keeps 16-bit sums.
bool checksumsMatch(const std::array<int, WirePageCount> &device, const std::array<int, WirePageCount> &expected);

// MapVerify_Result after the device's reference answer (the reference as
// the answer's parser read it); nothing (the result keeps its value) while
// no map verification has been started.
std::optional<bool> afterReferenceAnswer(QStringView deviceReference, QStringView expected, bool mapVerifyActive);

// MapVerify_Result after the device's checksum answer; nothing while no map
// verification has been started.
std::optional<bool> afterChecksumAnswer(const std::array<int, WirePageCount> &device,
                                        const std::array<int, WirePageCount> &expected, bool mapVerifyActive);

} // namespace mapverify
