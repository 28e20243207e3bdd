#pragma once

#include "map/RegionCatalogue.h"
#include "track/TTrack.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// What every way of downloading the device's GPS log shares.
namespace trackdownload {

inline constexpr char kCommand[] = "PKVX,GET,TRACK";
// An answer that does not follow the one before within this time means
// the device did not answer: the download ends as such.
inline constexpr int kSilenceMs = 5000;
inline constexpr char kNoAnswerMessage[] =
    "No track data from KORVEX (R210/215).\r\n"
    "The device did not answer for 5 seconds. Check the connection, then press \"Download\" again.";

} // namespace trackdownload

// The answers of one download, in arrival order, turned into track points;
// no timer and no line: whoever waits for the answers decides how long.
//
// Word1 and Word2 survive from one download to the next, so position words
// at the start of a log are dated by the last time word of the previous
// download.
class TrackReceiver
{
public:
    // The result of one track answer.
    struct Received
    {
        bool ended = false; // flag "0" or no words: the download is complete
        // A word that was not hexadecimal: the error box text. The words
        // before it are taken.
        std::optional<QString> conversionError;
    };

    // Empties the track (Word1 and Word2 stay) for a download whose points
    // lie on `pages` (the region's pages as loaded from the region map file)
    // and are dated by `today`.
    void begin(const TMapReference &pages, QDate today);

    // One captured track answer. Ignored (nothing ended) unless a download
    // has begun and not yet ended.
    Received take(QStringView captured);

    // Stops taking answers without an outcome.
    void stop() { m_receiving = false; }

    bool receiving() const { return m_receiving; }
    const TTrack &track() const { return m_track; }
    const QList<TTrackData> &points() const { return m_track.Path; }

private:
    TMapReference m_pages{};
    QDate m_today;
    TTrack m_track;
    bool m_receiving = false;
};
