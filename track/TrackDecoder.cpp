/*
 * Turns the device's raw 24-bit log words into dated, placed track points. decode() walks the
 * words in order and keeps the latest time word in the track, so each position word pairs with it;
 * point() unpacks both words with bits() and places the offsets on the page that the time word
 * names.
 */
#include "track/TrackDecoder.h"

namespace trackword {

namespace {

int bits(quint32 word, int high, int low)
{
    // Extracts bits high down to low, inclusive. For high 19 and low 16 the mask is (1 << 4) - 1 =
    // 15.
    return static_cast<int>((word >> low) & ((1u << (high - low + 1)) - 1u));
}

} // namespace

int yearOf(int month, QDate today)
{
    return today.month() < month ? today.year() - 1 : today.year();
}

TTrackData point(quint32 timeWord, quint32 positionWord, const TMapReference &pages, QDate today)
{
    TTrackData p;
    p.Month = bits(timeWord, 19, 16);
    p.Day = bits(timeWord, 15, 11);
    p.Hour = bits(timeWord, 10, 6);
    p.Minute = bits(timeWord, 5, 0);
    p.Map = bits(timeWord, 22, 21);
    p.Tamper = bits(timeWord, 20, 20) != 0;
    p.Year = yearOf(p.Month, today);

    if (p.Map != kNoPositionPage) {
        const TPage page = mapref::page(pages, p.Map);
        p.Position.Lat = bits(positionWord, 22, 12) / ReferenceUnitsPerDegree + page.South;
        p.Position.Lon = bits(positionWord, 11, 0) / ReferenceUnitsPerDegree + page.West;
    }
    return p;
}

void decode(TTrack &track, const QList<quint32> &words, const TMapReference &pages, QDate today)
{
    for (const quint32 raw : words) {
        // The word is masked to 24 bits first, so erased memory is recognised whatever the upper
        // byte holds.
        const quint32 word = raw & kEmpty;
        if (word == kEmpty)
            continue;
        if (word & kPositionBit) {
            track.Word2 = static_cast<int>(word);
            track.Path.append(point(static_cast<quint32>(track.Word1), word, pages, today));
        } else {
            track.Word1 = static_cast<int>(word);
        }
    }
}

} // namespace trackword
