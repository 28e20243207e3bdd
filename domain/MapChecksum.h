#pragma once

#include "domain/MapWord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

inline constexpr int WirePageCount = 6;

// One 32-bit sum per wire page (0..2 geofences, 3..5 coast-line marks).
using TMapChecksums = std::array<quint32, WirePageCount>;

// The page checksums of a map: per wire page the 32-bit wrapping sum of
// exactly the words a programming run sends for it, end markers included.
// A mark page ends with a marker unless its last sentence was full (a
// non-zero multiple of 8 marks); a geofence page unless its region list
// filled its last sentence (a non-zero multiple of 4 regions); page 2 always
// counts one marker, as a full last sentence there is followed by the
// closing sentence.
TMapChecksums CalcMap_CheckSum(const TMapWords &words);
// Nothing when the map cannot be encoded (see encodeMapWords).
std::optional<TMapChecksums> CalcMap_CheckSum(const TMapContent &content, const TMapReference &pages);

// What the tool keeps and compares: the low 16 bits (Map_CheckSum_HDD).
std::array<int, WirePageCount> lowChecksums(const TMapChecksums &sums);

// Memo_ChkSum_HDD / Memo_ChkSum_KRV: one line per page, 4 upper-case hex
// digits of the low 16 bits.
QStringList checksumMemoLines(const std::array<int, WirePageCount> &sums);

// Edit_MapVer_HDD: the six 4-digit words joined by ",".
QString checksumText(const std::array<int, WirePageCount> &sums);
