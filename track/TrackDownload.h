#pragma once

#include "map/RegionCatalogue.h"
#include "track/TTrack.h"
#include "track/TrackReceiver.h"

#include <QDate>
#include <QString>

#include <functional>

class ISequencerTimer;
class ITrackLine;

// Downloads the device's GPS log on a timer of its own, outside the step
// machine (the window's download runs as TrackDownloadSequence instead).
//
// Every captured text recognised as a track answer goes to receive(), in
// arrival order. The download ends with the answer whose flag is "0" or
// that carries no words, or when no answer has come for five seconds (the
// device did not answer). Either way the ended handler runs once.
class TrackDownload
{
public:
    static constexpr int kSilenceMs = trackdownload::kSilenceMs;

    enum class State { Idle, Loading, Complete, NoAnswer };

    using Received = TrackReceiver::Received;

    // `timer` must be the download's own timer, not the step machine's, and
    // live longer than the download.
    TrackDownload(ITrackLine &line, ISequencerTimer &timer);
    ~TrackDownload();

    TrackDownload(const TrackDownload &) = delete;
    TrackDownload &operator=(const TrackDownload &) = delete;

    // Today's date for the year of the points; the PC's date unless set.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }
    // Runs once when a download ends (Complete or NoAnswer).
    void setEndedHandler(std::function<void(State)> handler) { m_ended = std::move(handler); }

    // Empties the track (Word1 and Word2 stay), arms the silence timer and
    // sends PKVX,GET,TRACK. The caller sets the response status to 29
    // before calling this: the answer can arrive inside the send. `pages`
    // are the region's pages as loaded from the region map file.
    void start(const TMapReference &pages);

    // One captured track answer. Ignored unless a download is loading.
    Received receive(const QString &captured);

    // Stops a running download without an outcome (the port was closed).
    void cancel();

    State state() const { return m_state; }
    bool loading() const { return m_state == State::Loading; }
    const TTrack &track() const { return m_receiver.track(); }
    const QList<TTrackData> &points() const { return m_receiver.points(); }
    bool empty() const { return points().isEmpty(); }

private:
    void end(State outcome);
    void onSilence();

    ITrackLine &m_line;
    ISequencerTimer &m_timer;
    std::function<QDate()> m_today;
    std::function<void(State)> m_ended;
    TrackReceiver m_receiver;
    State m_state = State::Idle;
};
