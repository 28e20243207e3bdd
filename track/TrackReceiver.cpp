/*
 * Turns the answers of one track download into points, and builds the message shown when a damaged
 * answer cut the download short. begin resets the per-download state. take and takeUnrecognised
 * count each answer and send checksum failures to damaged, which records the number of the first
 * one. After that no more points are decoded, but the end of the download is still detected.
 */
#include "track/TrackReceiver.h"

#include "link/NmeaCodec.h"
#include "track/TrackDecoder.h"
#include "track/TrackResponse.h"

#include <QDir>

namespace trackdownload {

QString damagedMessage(int answer, qsizetype kept, const QString &trackFile)
{
    const QString file = QDir::toNativeSeparators(trackFile);
    QString text = QStringLiteral("Track answer %1 from KORVEX (R210/215) arrived damaged (wrong checksum); "
                                  "the download stopped there.\r\n")
                       .arg(answer);
    // When no points were kept, the wording says the file was left untouched.
    if (kept == 0)
        text += QStringLiteral("No point came before it, so no point was kept; \"%1\" was left as it was.").arg(file);
    else if (kept == 1)
        text += QStringLiteral("1 point before it was kept and written to \"%1\".").arg(file);
    else
        text += QStringLiteral("%1 points before it were kept and written to \"%2\".").arg(kept).arg(file);
    text += QStringLiteral("\r\nNothing of the damaged answer or of those after it was used. "
                           "Press \"Download\" again to fetch the whole track.");
    return text;
}

} // namespace trackdownload

void TrackReceiver::begin(const TMapReference &pages, QDate today)
{
    m_pages = pages;
    m_today = today;
    // Only the points are cleared; m_track itself stays, so decoding continues from its remaining
    // time words.
    m_track.Path.clear();
    m_receiving = true;
    m_answers = 0;
    m_damagedAnswer = 0;
}

TrackReceiver::Received TrackReceiver::take(QStringView captured)
{
    if (!m_receiving)
        return {};
    // Every answer is counted before the checksum test, so a damaged answer's number is its
    // position from 1 among all answers.
    ++m_answers;
    const TrackResponse response = readTrackResponse(captured);
    // This returns before endsDownload, so a damaged answer never stops receiving, even when its
    // flag says it is the last.
    if (!response.checksumOk)
        return damaged();

    Received received;
    // Once an answer was damaged, later good answers add no points, but they can still end the
    // download.
    if (m_damagedAnswer == 0) {
        trackword::decode(m_track, response.words, m_pages, m_today);
        received.conversionError = response.conversionError;
    }
    if (response.endsDownload()) {
        received.ended = true;
        m_receiving = false;
    }
    return received;
}

TrackReceiver::Received TrackReceiver::takeUnrecognised(QStringView captured)
{
    // An unrecognised sentence with a good checksum is not counted, so the numbering of answers is
    // not shifted.
    if (!m_receiving || nmea::checksumMatches(captured))
        return {};
    ++m_answers;
    return damaged();
}

TrackReceiver::Received TrackReceiver::damaged()
{
    // Only the first damaged answer is recorded: if answers 3 and 5 are damaged, damagedAnswer()
    // gives 3.
    if (m_damagedAnswer == 0)
        m_damagedAnswer = m_answers;
    Received received;
    received.damaged = true;
    return received;
}
