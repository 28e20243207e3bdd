/*
 * Drives the window's track download as two steps of the exchange sequencer. tick() dispatches on
 * ExchangeStep. In the download step, a Start status begins the receiver, arms the silence wait
 * and sends the request, while a tick in WaitTrack means five seconds passed without an answer.
 * takeResponse() feeds each track answer to the receiver and re-arms the wait. On the last answer,
 * complete() writes the track file and, when the file holds points, moves to the editor step,
 * whose tick finishes the exchange and opens the map editor. Every outcome is reported to the host
 * through ended().
 */
#include "track/TrackDownloadSequence.h"

#include "track/TrackFile.h"

TrackDownloadSequence::TrackDownloadSequence(ITrackDownloadHost &host)
    : m_host(&host), m_today([] { return QDate::currentDate(); })
{
}

// The pages are used at the next Start tick. The path is used when the download ends, to derive
// the track file name and to open the editor.
void TrackDownloadSequence::prepare(const QString &mapPath, const TMapReference &pages)
{
    m_mapPath = mapPath;
    m_pages = pages;
}

void TrackDownloadSequence::tick(ExchangeSequencer &seq)
{
    if (seq.ExchangeStep == kStep)
        downloadTick(seq);
    else if (seq.ExchangeStep == kOpenEditorStep)
        editorTick(seq);
}

void TrackDownloadSequence::downloadTick(ExchangeSequencer &seq)
{
    switch (seq.ResponseStatus) {
    case rs::Start:
        m_receiver.begin(m_pages, m_today());
        m_conversionShown = false;
        // Armed before the send: the first answer must find status 29.
        seq.ArmSequencer(kSilenceMs, rs::WaitTrack);
        seq.host().sendNMEA(QString::fromLatin1(trackdownload::kCommand));
        return;
    case rs::WaitTrack: {
        // Five seconds without an answer: the device did not answer.
        m_receiver.stop();
        seq.finish(10);
        TrackDownloadResult result;
        result.outcome = TrackDownloadResult::Outcome::NoAnswer;
        result.mapPath = m_mapPath;
        result.trackFile = trackfile::fileName(m_mapPath);
        ended(result);
        seq.host().showError(QString::fromLatin1(trackdownload::kNoAnswerMessage));
        return;
    }
    default:
        // A status the step does not expect: ignored.
        return;
    }
}

void TrackDownloadSequence::takeResponse(ResponseKind kind, const QString &captured, ExchangeSequencer &seq)
{
    // Answers that arrive outside the download step's wait, or after the receiver has stopped, are
    // dropped, so a late answer cannot extend or restart a finished download.
    if (kind != ResponseKind::Track || seq.ExchangeStep != kStep || seq.ResponseStatus != rs::WaitTrack
        || !m_receiver.receiving())
        return;
    const TrackReceiver::Received received = m_receiver.take(captured);
    if (received.conversionError && !m_conversionShown) {
        // The rest of that answer is lost; one box per download however
        // many answers are damaged.
        m_conversionShown = true;
        seq.host().showError(*received.conversionError);
    }
    if (!received.ended) {
        seq.ArmSequencer(kSilenceMs, rs::WaitTrack);
        return;
    }
    complete(seq);
}

void TrackDownloadSequence::complete(ExchangeSequencer &seq)
{
    TrackDownloadResult result;
    result.mapPath = m_mapPath;
    result.trackFile = trackfile::fileName(m_mapPath);
    result.points = m_receiver.points().size();

    if (const std::optional<QString> error = trackfile::write(result.trackFile, m_receiver.points())) {
        result.outcome = TrackDownloadResult::Outcome::WriteFailed;
        seq.finish(10);
        ended(result);
        seq.host().showError(*error
                             + QStringLiteral("\r\nThe track was not saved. Choose a map file in a folder you can "
                                              "write to, then press \"Download\" again."));
        return;
    }

    // Only a non-empty track opens the editor, after kEditorDelayMs. An empty track finishes the
    // exchange at once, but it has still been written as an empty file.
    if (result.points > 0) {
        seq.ExchangeStep = kOpenEditorStep;
        seq.ArmSequencer(kEditorDelayMs, rs::OpenMapEditor);
    } else {
        seq.finish(10);
    }
    ended(result);
}

// The exchange ends before the editor opens: the editor is modal.
void TrackDownloadSequence::editorTick(ExchangeSequencer &seq)
{
    if (seq.ResponseStatus != rs::OpenMapEditor)
        return;
    seq.finish(10);
    if (m_host)
        m_host->openMapEditor(m_mapPath);
}

void TrackDownloadSequence::ended(const TrackDownloadResult &result)
{
    if (m_host)
        m_host->trackDownloadEnded(result);
}
