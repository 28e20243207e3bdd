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
        m_result = TrackDownloadResult{};
        m_result.mapPath = m_mapPath;
        m_result.trackFile = trackfile::fileName(m_mapPath);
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
        m_result.outcome = TrackDownloadResult::Outcome::NoAnswer;
        end(seq, ExchangeOutcome{ExchangeEnd::NoAnswer, QString::fromLatin1(trackdownload::kNoAnswerMessage)});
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
        if (m_host)
            m_host->trackAnswerUnreadable(*received.conversionError);
    }
    if (!received.ended) {
        seq.ArmSequencer(kSilenceMs, rs::WaitTrack);
        return;
    }
    complete(seq);
}

namespace {

QString notSavedMessage(const QString &error)
{
    return error
         + QStringLiteral("\r\nThe track was not saved. Choose a map file in a folder you can write to, then press "
                          "\"Download\" again.");
}

} // namespace

void TrackDownloadSequence::complete(ExchangeSequencer &seq)
{
    if (m_receiver.damagedAnswer() > 0) {
        completeDamaged(seq);
        return;
    }
    m_result.points = m_receiver.points().size();
    m_result.track = m_receiver.track();

    if (const std::optional<QString> error = trackfile::write(m_result.trackFile, m_receiver.points())) {
        m_result.outcome = TrackDownloadResult::Outcome::WriteFailed;
        end(seq, ExchangeOutcome{ExchangeEnd::Refused, notSavedMessage(*error)});
        return;
    }

    if (m_result.points > 0)
        seq.start(kOpenEditorStep, kEditorDelayMs, rs::OpenMapEditor);
    else
        end(seq, ExchangeOutcome{});
}

// The points before the damaged answer are kept: written when there are
// any, and the file left alone when there are none. The map editor does
// not open, so that the message is read first; the track file beside the
// map holds what was kept.
void TrackDownloadSequence::completeDamaged(ExchangeSequencer &seq)
{
    m_result.outcome = TrackDownloadResult::Outcome::Damaged;
    m_result.points = m_receiver.points().size();
    m_result.damagedAnswer = m_receiver.damagedAnswer();
    m_result.track = m_receiver.track();

    if (m_result.points > 0) {
        if (const std::optional<QString> error = trackfile::write(m_result.trackFile, m_receiver.points())) {
            m_result.outcome = TrackDownloadResult::Outcome::WriteFailed;
            end(seq, ExchangeOutcome{ExchangeEnd::Refused, notSavedMessage(*error)});
            return;
        }
    }
    end(seq, ExchangeOutcome{ExchangeEnd::Refused, trackdownload::damagedMessage(m_result.damagedAnswer,
                                                                                 m_result.points, m_result.trackFile)});
}

// The exchange ends before the editor opens: the editor is modal.
void TrackDownloadSequence::editorTick(ExchangeSequencer &seq)
{
    if (seq.status() != rs::OpenMapEditor)
        return;
    end(seq, ExchangeOutcome{});
}

void TrackDownloadSequence::end(ExchangeSequencer &seq, const ExchangeOutcome &outcome)
{
    m_result.common = outcome;
    seq.finish(10, outcome);
}
