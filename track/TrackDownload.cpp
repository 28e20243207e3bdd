/*
 * Runs one track download on a timer of its own. start() resets the receiver and sends the
 * request. Each receive() either ends the download or re-arms the five-second silence timer, and
 * onSilence() ends it as NoAnswer if it is still loading. end() stops the timer and the receiver
 * before it runs the ended handler.
 */
#include "track/TrackDownload.h"

#include "exchange/SequencerTimer.h"
#include "track/ITrackLine.h"

TrackDownload::TrackDownload(ITrackLine &line, ISequencerTimer &timer)
    : m_line(line), m_timer(timer), m_today([] { return QDate::currentDate(); })
{
    m_timer.setTickHandler([this] { onSilence(); });
}

TrackDownload::~TrackDownload()
{
    m_timer.stop();
    // With the handler cleared, the timer no longer holds a callback that points at this destroyed
    // object.
    m_timer.setTickHandler({});
}

void TrackDownload::start(const TMapReference &pages)
{
    m_receiver.begin(pages, m_today());
    m_state = State::Loading;
    m_timer.start(kSilenceMs);
    m_line.sendNMEA(QString::fromLatin1(trackdownload::kCommand));
}

TrackDownload::Received TrackDownload::receive(const QString &captured)
{
    if (m_state != State::Loading)
        return Received{};
    const Received received = m_receiver.take(captured);
    if (received.ended)
        end(State::Complete);
    else
        m_timer.start(kSilenceMs);
    return received;
}

void TrackDownload::cancel()
{
    m_timer.stop();
    m_receiver.stop();
    if (m_state == State::Loading)
        m_state = State::Idle;
}

void TrackDownload::end(State outcome)
{
    m_timer.stop();
    m_receiver.stop();
    m_state = outcome;
    if (m_ended)
        m_ended(outcome);
}

void TrackDownload::onSilence()
{
    if (m_state == State::Loading)
        end(State::NoAnswer);
}
