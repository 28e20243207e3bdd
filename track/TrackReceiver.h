#pragma once

#include "domain/RegionCatalogue.h"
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

// The message after a download that a damaged answer ended: which answer
// (counted from 1), how many points came before it and were kept, and the
// track file they were written to (none kept: the file was not touched).
QString damagedMessage(int answer, qsizetype kept, const QString &trackFile);

} // namespace trackdownload

// The answers of one download, in arrival order, turned into track points;
// no timer and no line: whoever waits for the answers decides how long.
//
// Every answer's checksum is checked. The first one that fails ends the
// taking of points: the points of the answers before it stay, nothing of it
// or of any later answer is decoded (a damaged word would give a wrong
// point, and a lost answer a wrong time for the points after it). The
// receiver still follows the device's answers until the last one, so that
// they do not reach whatever is started next.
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
        // This answer failed its checksum (damagedAnswer() names the first
        // of the download that did).
        bool damaged = false;
    };

    // Empties the track (Word1 and Word2 stay) for a download whose points
    // lie on `pages` (the pages of the map the device holds) and are dated
    // by `today`.
    void begin(const TMapReference &pages, QDate today);

    // One captured track answer. Ignored (nothing ended) unless a download
    // has begun and not yet ended. An answer that fails its checksum ends
    // nothing, whatever its flag says: the flag may be what was damaged.
    Received take(QStringView captured);

    // A sentence that arrived during the download and was not recognised.
    // With a good checksum it is some other sentence of the device and is
    // ignored; with a bad or no checksum it may be a track answer whose
    // keyword was damaged, and counts as a damaged answer.
    Received takeUnrecognised(QStringView captured);

    // Stops taking answers without an outcome.
    void stop() { m_receiving = false; }

    bool receiving() const { return m_receiving; }
    // The number (from 1) of the first damaged answer of this download, 0
    // while none was.
    int damagedAnswer() const { return m_damagedAnswer; }
    const TTrack &track() const { return m_track; }
    const QList<TTrackData> &points() const { return m_track.Path; }

private:
    Received damaged();

    TMapReference m_pages{};
    QDate m_today;
    TTrack m_track;
    bool m_receiving = false;
    int m_answers = 0;
    int m_damagedAnswer = 0;
};
