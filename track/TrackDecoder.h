#pragma once

#include "domain/RegionCatalogue.h"
#include "track/TTrack.h"

#include <QDate>
#include <QList>

// The device logs pairs of 24-bit words.
//
// Time word (bit 23 clear):
//   22-21 page of the map (0..2; 3: no position), 20 tamper mark,
//   19-16 month, 15-11 day, 10-6 hour, 5-0 minute.
// Position word (bit 23 set), offsets from the page's south-west corner in
// 1/120 degree:
//   22-12 north of the south edge (0..2047), 11-0 east of the west edge
//   (0..4095).
// FFFFFF is erased memory and carries nothing.
namespace trackword {

inline constexpr quint32 kPositionBit = 0x800000;
inline constexpr quint32 kEmpty = 0xFFFFFF;
inline constexpr int kNoPositionPage = 3;

// The year of a point logged in `month`, read out on `today`: the current
// year, or the one before when today's month is smaller (a December log
// read in January; months 13 to 15 therefore always give the year before).
int yearOf(int month, QDate today);

// One point from a time word and a position word, placed on `pages` (as
// loaded from the region map file). Page 3 leaves the position at 0, 0.
TTrackData point(quint32 timeWord, quint32 positionWord, const TMapReference &pages, QDate today);

// Feeds the words of one answer, in order, into `track`: a time word
// replaces Word1, a position word replaces Word2 and appends a point dated
// by the Word1 in force, also one left from an earlier download.
void decode(TTrack &track, const QList<quint32> &words, const TMapReference &pages, QDate today);

} // namespace trackword
