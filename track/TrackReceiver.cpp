#include "track/TrackReceiver.h"

#include "track/TrackDecoder.h"
#include "track/TrackResponse.h"

void TrackReceiver::begin(const TMapReference &pages, QDate today)
{
    m_pages = pages;
    m_today = today;
    m_track.Path.clear();
    m_receiving = true;
}

TrackReceiver::Received TrackReceiver::take(QStringView captured)
{
    Received received;
    if (!m_receiving)
        return received;

    const TrackResponse response = readTrackResponse(captured);
    trackword::decode(m_track, response.words, m_pages, m_today);
    received.conversionError = response.conversionError;
    if (response.endsDownload()) {
        received.ended = true;
        m_receiving = false;
    }
    return received;
}
