#pragma once

#include "map/RegionCatalogue.h"
#include "track/TTrack.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class ISequencerTimer;
class ITrackLine;

// Downloads the device's GPS log ("Download").
//
// The session hands every captured text recognised as a track answer
// (response status 29) to receive(), in arrival order. The download ends
// with the answer whose flag is "0" or that carries no words, or when no
// answer has come for five seconds (the device did not answer). Either way
// the ended handler runs once; the session then releases the response
// status and shows the outcome: the points go to the track file, an empty
// track or no answer shows "No Data" (no answer also with kNoAnswerMessage).
//
// Word1 and Word2 survive from one download to the next, so position words
// at the start of a log are dated by the last time word of the previous
// download.
class TrackDownload
{
public:
    static constexpr int kSilenceMs = 5000;
    static constexpr char kCommand[] = "PKVX,GET,TRACK";
    static constexpr char kNoAnswerMessage[] = "No track data from KORVEX (R210/215).\r\nThe device did not answer.";

    enum class State { Idle, Loading, Complete, NoAnswer };

    // The result of one track answer.
    struct Received
    {
        bool ended = false;
        // A word that was not hexadecimal: the error box text. The words
        // before it are taken.
        std::optional<QString> conversionError;
    };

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
    // sends PKVX,GET,TRACK. The session sets the response status to 29
    // before calling this: the answer can arrive inside the send. `pages`
    // are the region's pages as loaded from the region map file.
    void start(const TMapReference &pages);

    // One captured track answer. Ignored unless a download is loading.
    Received receive(const QString &captured);

    // Stops a running download without an outcome (the port was closed).
    void cancel();

    State state() const { return m_state; }
    bool loading() const { return m_state == State::Loading; }
    const TTrack &track() const { return m_track; }
    const QList<TTrackData> &points() const { return m_track.Path; }
    bool empty() const { return m_track.Path.isEmpty(); }

private:
    void end(State outcome);
    void onSilence();

    ITrackLine &m_line;
    ISequencerTimer &m_timer;
    std::function<QDate()> m_today;
    std::function<void(State)> m_ended;
    TMapReference m_pages{};
    QDate m_date;
    TTrack m_track;
    State m_state = State::Idle;
};
