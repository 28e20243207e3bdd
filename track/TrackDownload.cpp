#include "track/TrackDownload.h"

#include "exchange/SequencerTimer.h"
#include "track/ITrackLine.h"
#include "track/TrackDecoder.h"
#include "track/TrackResponse.h"

TrackDownload::TrackDownload(ITrackLine &line, ISequencerTimer &timer)
    : m_line(line), m_timer(timer), m_today([] { return QDate::currentDate(); })
{
    m_timer.setTickHandler([this] { onSilence(); });
}

TrackDownload::~TrackDownload()
{
    m_timer.stop();
    m_timer.setTickHandler({});
}

void TrackDownload::start(const TMapReference &pages)
{
    m_pages = pages;
    m_date = m_today();
    m_track.Path.clear();
    m_state = State::Loading;
    m_timer.start(kSilenceMs);
    m_line.sendNMEA(QString::fromLatin1(kCommand));
}

TrackDownload::Received TrackDownload::receive(const QString &captured)
{
    Received received;
    if (m_state != State::Loading)
        return received;

    const TrackResponse response = readTrackResponse(captured);
    trackword::decode(m_track, response.words, m_pages, m_date);
    received.conversionError = response.conversionError;

    if (response.endsDownload()) {
        received.ended = true;
        end(State::Complete);
    } else {
        m_timer.start(kSilenceMs);
    }
    return received;
}

void TrackDownload::cancel()
{
    m_timer.stop();
    if (m_state == State::Loading)
        m_state = State::Idle;
}

void TrackDownload::end(State outcome)
{
    m_timer.stop();
    m_state = outcome;
    if (m_ended)
        m_ended(outcome);
}

void TrackDownload::onSilence()
{
    if (m_state == State::Loading)
        end(State::NoAnswer);
}
