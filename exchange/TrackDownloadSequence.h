#pragma once

#include "exchange/ExchangeSequencer.h"
#include "domain/RegionCatalogue.h"
#include "track/TTrack.h"
#include "exchange/TrackDownloadResult.h"
#include "track/TrackReceiver.h"

#include <QDate>
#include <QString>

#include <functional>

// Step numbers of the track download. The other exchanges hold 1..27
// (read-out), 50..56 (map transfer), 100..127 (write), 150..151 (update),
// 200 (command list) and 210..227 (motherships).
namespace trackstep {

enum : int {
    Download = 60,      // PKVX,GET,TRACK, then every track answer under status 29,
                        //   each re-arming a 5 s wait; the last one writes the track file
    OpenMapEditor = 61, // entered 100 ms after a download with points, status 4:
                        //   ends the exchange and opens the map editor
};

} // namespace trackstep

// What the download tells the device session while it runs.
class ITrackDownloadHost
{
public:
    virtual ~ITrackDownloadHost() = default;

    // An answer held a word that is no number: the rest of that answer is
    // lost. Told once per download, however many answers are damaged so.
    virtual void trackAnswerUnreadable(const QString &message) = 0;
};

// "Download" as an exchange of the step machine: it serialises with the
// other exchanges and keeps their buttons locked while it runs.
//
// Step Download sends PKVX,GET,TRACK and waits under status 29, when the
// dispatcher hands every track answer to takeResponse(). Each answer that
// does not end the download re-arms the 5 s wait. The last answer (flag "0"
// or no words) writes the track file beside the map file, even when empty;
// a track with points then goes on to step OpenMapEditor (100 ms, status
// 4), which ends the exchange so that the map editor can open on it; an
// empty one ends the exchange. When 5 s pass without an answer the
// exchange ends at once, status released, with the message that the
// device did not answer. The result comes when the exchange has ended.
//
// An answer that fails its checksum (or a sentence with a bad checksum that
// was not recognised at all) ends the taking of points; the step follows
// the device's answers until its last one or 5 s of silence, then writes
// the points kept before the damaged answer (none: nothing is written),
// ends the exchange without opening the map editor and says how many
// points were kept.
class TrackDownloadSequence final : public IExchange, public IResponseConsumer
{
public:
    static constexpr int kStep = trackstep::Download;
    static constexpr int kOpenEditorStep = trackstep::OpenMapEditor;
    static constexpr int kSilenceMs = trackdownload::kSilenceMs;
    static constexpr int kEditorDelayMs = 100;

    explicit TrackDownloadSequence(ITrackDownloadHost &host);

    // Today's date for the year of the points; the PC's date unless set.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // The next download: the chosen map file (the track file goes beside
    // it) and the pages the points lie on: those of the map the device
    // holds.
    // Start it with step Download.
    void prepare(const QString &mapPath, const TMapReference &pages);

    bool handles(int step) const override { return step == kStep || step == kOpenEditorStep; }
    void tick(ExchangeSequencer &seq) override;
    void takeResponse(ResponseKind kind, const QString &captured, ExchangeSequencer &seq) override;
    void takeUnrecognised(const QString &captured, ExchangeSequencer &seq) override;

    // The last download's track (Word1 and Word2 kept across downloads).
    const TTrack &track() const { return m_receiver.track(); }
    const QString &mapPath() const { return m_mapPath; }
    // The download as far as it got; whole once the exchange has ended.
    const TrackDownloadResult &result() const { return m_result; }

private:
    void downloadTick(ExchangeSequencer &seq);
    void editorTick(ExchangeSequencer &seq);
    bool waiting(const ExchangeSequencer &seq) const;
    void complete(ExchangeSequencer &seq);
    void completeDamaged(ExchangeSequencer &seq);
    void end(ExchangeSequencer &seq, const ExchangeOutcome &outcome);

    ITrackDownloadHost *m_host;
    TrackDownloadResult m_result;
    std::function<QDate()> m_today;
    TrackReceiver m_receiver;
    QString m_mapPath;
    TMapReference m_pages{};
    bool m_conversionShown = false;
};
