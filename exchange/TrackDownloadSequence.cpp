#include "exchange/TrackDownloadSequence.h"

#include "track/TrackFile.h"

TrackDownloadSequence::TrackDownloadSequence(ITrackDownloadHost &host)
    : m_host(&host), m_today([] { return QDate::currentDate(); })
{}

void TrackDownloadSequence::prepare(const QString &mapPath, const TMapReference &pages)
{
    m_mapPath = mapPath;
    m_pages = pages;
}

void TrackDownloadSequence::tick(ExchangeSequencer &seq)
{
    if (seq.step() == kStep)
        downloadTick(seq);
    else if (seq.step() == kOpenEditorStep)
        editorTick(seq);
}

void TrackDownloadSequence::downloadTick(ExchangeSequencer &seq)
{
    switch (seq.status()) {
    case rs::Start:
        m_receiver.begin(m_pages, m_today());
        m_conversionShown = false;
        // Armed before the send: the first answer must find status 29.
        seq.ArmSequencer(kSilenceMs, rs::WaitTrack);
        seq.host().sendNMEA(QString::fromLatin1(trackdownload::kCommand));
        return;
    case rs::WaitTrack: {
        m_receiver.stop();
        // After a damaged answer the silence only ends the waiting for the
        // device's last answer.
        if (m_receiver.damagedAnswer() > 0) {
            completeDamaged(seq);
            return;
        }
        // Five seconds without an answer: the device did not answer.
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

bool TrackDownloadSequence::waiting(const ExchangeSequencer &seq) const
{
    return seq.step() == kStep && seq.status() == rs::WaitTrack && m_receiver.receiving();
}

void TrackDownloadSequence::takeUnrecognised(const QString &captured, ExchangeSequencer &seq)
{
    if (!waiting(seq))
        return;
    // A damaged sentence is still the device talking: the wait for the
    // rest of its answers starts again.
    if (m_receiver.takeUnrecognised(captured).damaged)
        seq.ArmSequencer(kSilenceMs, rs::WaitTrack);
}

void TrackDownloadSequence::takeResponse(ResponseKind kind, const QString &captured, ExchangeSequencer &seq)
{
    if (kind != ResponseKind::Track || !waiting(seq))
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
    if (m_receiver.damagedAnswer() > 0) {
        completeDamaged(seq);
        return;
    }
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

    if (result.points > 0) {
        seq.start(kOpenEditorStep, kEditorDelayMs, rs::OpenMapEditor);
    } else {
        seq.finish(10);
    }
    ended(result);
}

// The points before the damaged answer are kept: written when there are
// any, and the file left alone when there are none. The map editor does
// not open, so that the message is read first; the track file beside the
// map holds what was kept.
void TrackDownloadSequence::completeDamaged(ExchangeSequencer &seq)
{
    TrackDownloadResult result;
    result.outcome = TrackDownloadResult::Outcome::Damaged;
    result.mapPath = m_mapPath;
    result.trackFile = trackfile::fileName(m_mapPath);
    result.points = m_receiver.points().size();
    result.damagedAnswer = m_receiver.damagedAnswer();

    if (result.points > 0) {
        if (const std::optional<QString> error = trackfile::write(result.trackFile, m_receiver.points())) {
            result.outcome = TrackDownloadResult::Outcome::WriteFailed;
            seq.finish(10);
            ended(result);
            seq.host().showError(*error
                                 + QStringLiteral("\r\nThe track was not saved. Choose a map file in a folder you "
                                                  "can write to, then press \"Download\" again."));
            return;
        }
    }
    seq.finish(10);
    ended(result);
    seq.host().showError(trackdownload::damagedMessage(result.damagedAnswer, result.points, result.trackFile));
}

// The exchange ends before the editor opens: the editor is modal.
void TrackDownloadSequence::editorTick(ExchangeSequencer &seq)
{
    if (seq.status() != rs::OpenMapEditor)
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
