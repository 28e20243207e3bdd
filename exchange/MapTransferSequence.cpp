#include "exchange/MapTransferSequence.h"

#include "domain/MapChecksum.h"
#include "domain/MapLimits.h"

#include <array>
#include <utility>

namespace {

// One step of a map run: what it sends, how long it waits under which
// status, and in which order it arms and sends. Every step sends at most
// three times; what happens on an answer and on silence is in the code of
// the step.
struct MapStepRow
{
    int step;
    const char *command; // nullptr: built when the step starts
    int firstWaitMs;     // after the first send
    int resendWaitMs;    // after each resend
    quint8 waitStatus;
    bool armBeforeSend;
};

const std::array kMapSteps = {
    MapStepRow{50, "PKVX,VEND,X", 200, 200, rs::WaitAck, false},
    MapStepRow{51, nullptr, 200, 200, rs::WaitAck, false},      // PKVX,SET,ADM,<AdminID>,<ProgDate>
    MapStepRow{52, nullptr, 1000, 2000, rs::WaitMapAck, false}, // the reference, then the map sentences
    MapStepRow{53, "PKVX,VEND,W", 200, 200, rs::WaitAck, false},
    MapStepRow{54, "PKVX,GET,REF", 300, 300, rs::WaitRef, true},
    MapStepRow{55, "PKVX,GET,MCS", 500, 500, rs::WaitMCS, true},
};

const MapStepRow &mapStepRowFor(int step)
{
    for (const MapStepRow &row : kMapSteps)
        if (row.step == step)
            return row;
    Q_UNREACHABLE();
}

CommonStep commonFor(const MapStepRow &row, quint8 status, const QString &command)
{
    CommonStep c;
    c.command = command;
    c.timeoutMs = status == rs::Start ? row.firstWaitMs : row.resendWaitMs;
    c.waitStatus = row.waitStatus;
    c.armBeforeSend = row.armBeforeSend;
    return c;
}

constexpr int kAdminStep = 51;
constexpr int kMapVendWStep = 53;
constexpr int kChecksumStep = 55;

} // namespace

const QString &MapTransferSequence::noMapResponseMessage()
{
    static const QString text = QStringLiteral("No Map response from KORVEX (R210/215).\r\nTry to connect again.");
    return text;
}

const QString &MapTransferSequence::programmedMessage()
{
    static const QString text = QStringLiteral("Map-Data programming was successful!");
    return text;
}

const QString &MapTransferSequence::notConfirmedMessage()
{
    static const QString text = QStringLiteral(
        "Map-Data was sent, but KORVEX (R210/215) did not confirm storing it.\r\nThe map verification follows.");
    return text;
}

const QString &MapTransferSequence::unencodableMessage()
{
    static const QString text =
        QStringLiteral("The map cannot be encoded: it holds a position that is not a valid number.\r\n"
                       "Open it with \"Edit Map-Data  (HDD)\", correct or delete that object and save the map.");
    return text;
}

const QString &MapTransferSequence::notHeldAdvice()
{
    static const QString text =
        QStringLiteral("Delete them with \"Edit Map-Data  (HDD)\" (or place them within the limits) and save the map, "
                       "then press \"Program Map\" again. Nothing was sent to the device.");
    return text;
}

QString MapTransferSequence::notHeldMessage(const maplimits::TMapCheck &faults)
{
    return maplimits::faultMessage(
        QStringLiteral("\"Program Map\" sends nothing: the map holds what the device cannot hold:"), faults,
        notHeldAdvice());
}

void MapTransferSequence::startProgramming(ExchangeSequencer &seq, const MapSnapshot &map, const AdminStamp &stamp)
{
    m_programming = map;
    m_stamp = stamp;
    // As a write does: an administrator ID that was never set is "USER".
    if (m_stamp.adminId.isEmpty())
        m_stamp.adminId = QStringLiteral("USER");
    seq.start(kFirstStep, kProgrammingStartMs);
}

void MapTransferSequence::startVerification(ExchangeSequencer &seq, const MapSnapshot &map)
{
    m_verification = map;
    m_verifyAfterProgramming = false;
    seq.start(kVerifyStep, kVerificationStartMs);
}

std::optional<MapExpectation> MapTransferSequence::expectationOf(const MapSnapshot &map)
{
    const std::optional<TMapWords> words = encodeMapWords(map.content, map.pages);
    if (!words)
        return std::nullopt;
    return MapExpectation{map.reference, lowChecksums(CalcMap_CheckSum(*words))};
}

void MapTransferSequence::expect(const MapExpectation &expectation)
{
    m_result.expected = expectation;
    m_host.expectReference(expectation.reference);
    m_host.expectChecksums(expectation.checksums);
}

// A run refused at its first step: nothing was sent.
void MapTransferSequence::refuse(ExchangeSequencer &seq, const QString &reason)
{
    m_result.outcome = ExchangeOutcome{ExchangeEnd::Refused, reason};
    seq.finish(10, m_result.outcome);
}

void MapTransferSequence::verdict(ExchangeSequencer &seq, MapVerdict verdict)
{
    m_result.verdict = verdict;
    m_host.verdictReached(verdict);
    // A programming run ends as its confirmation said; a verification of
    // its own has completed once it gave a verdict.
    if (m_result.kind == ExchangeKind::MapVerification)
        m_result.outcome = ExchangeOutcome{};
    seq.finish(10, m_result.outcome);
}

// Program map's reset, at the first tick of step 50.
bool MapTransferSequence::beginProgramming(ExchangeSequencer &seq)
{
    m_sends = 0;
    m_staleAcks = 0;
    m_awaitingStale = false;
    m_verifyAfterProgramming = false;
    m_referenceAnswered = false;
    m_checksumsAnswered = false;
    m_result = MapRunResult{};
    m_result.kind = ExchangeKind::MapProgramming;
    const std::optional<MapSnapshot> map = std::exchange(m_programming, std::nullopt);
    if (!map || !m_builder.start(map->content, map->pages)) {
        refuse(seq, unencodableMessage());
        return false;
    }
    // Nothing the device cannot hold is sent.
    if (const maplimits::TMapCheck faults = maplimits::check(map->content, map->pages); !faults.ok()) {
        refuse(seq, notHeldMessage(faults));
        return false;
    }
    m_host.verdictReached(MapVerdict::Hidden);
    m_host.pageProgress(m_builder.progress());
    // The run is verified against the map it sends, not against whatever
    // was verified last.
    m_result.expected.checksums = lowChecksums(CalcMap_CheckSum(m_builder.words()));
    m_host.expectChecksums(m_result.expected.checksums);
    return true;
}

// The first tick of step 54: a verification of its own compares with the
// map it was asked for with; after a programming run, with the map sent.
bool MapTransferSequence::beginVerification(ExchangeSequencer &seq)
{
    m_referenceAnswered = false;
    m_checksumsAnswered = false;
    if (std::exchange(m_verifyAfterProgramming, false))
        return true;
    m_result = MapRunResult{};
    m_result.kind = ExchangeKind::MapVerification;
    // Until the checksums decide, the verification has no verdict.
    m_result.outcome = ExchangeOutcome{ExchangeEnd::NoAnswer, QString()};
    const std::optional<MapSnapshot> map = std::exchange(m_verification, std::nullopt);
    const std::optional<MapExpectation> expectation = map ? expectationOf(*map) : std::nullopt;
    if (!expectation) {
        refuse(seq, unencodableMessage());
        return false;
    }
    m_host.verdictReached(MapVerdict::Hidden);
    expect(*expectation);
    return true;
}

void MapTransferSequence::startMapEditor(ExchangeSequencer &seq)
{
    seq.start(kOpenEditorStep, 100, rs::OpenMapEditor);
}

void MapTransferSequence::tick(ExchangeSequencer &seq)
{
    switch (seq.step()) {
    case kFirstStep:
        if (seq.status() == rs::Start && !beginProgramming(seq))
            return;
        confirmationStep(seq);
        return;
    case 51:
    case 53:
        confirmationStep(seq);
        return;
    case kMapStep:
        mapSentenceStep(seq);
        return;
    case kVerifyStep:
        if (seq.status() == rs::Start && !beginVerification(seq))
            return;
        verificationStep(seq);
        return;
    case 55:
        verificationStep(seq);
        return;
    case kOpenEditorStep:
        openEditorStep(seq);
        return;
    default:
        return;
    }
}

// VEND,X and SET,ADM go on to the next step whether answered or not. VEND,W
// asks the device to store what it received: only its acknowledgement says
// that the map was programmed; the verification follows in either case and
// tells what the device really holds.
void MapTransferSequence::confirmationStep(ExchangeSequencer &seq)
{
    const int step = seq.step();
    const MapStepRow &row = mapStepRowFor(step);
    // A resend repeats exactly what went out first.
    if (seq.status() == rs::Start)
        m_command = step == kAdminStep
                      ? QStringLiteral("PKVX,SET,ADM,") + m_stamp.adminId + QLatin1Char(',') + m_stamp.progDate
                      : QString::fromLatin1(row.command);
    CommonStep c = commonFor(row, seq.status(), m_command);
    if (step == kMapVendWStep) {
        // The verification follows either way; the run's outcome is what
        // the device said to PKVX,VEND,W.
        auto verify = [this, &seq] {
            m_verifyAfterProgramming = true;
            seq.start(kVerifyStep, 100, rs::Start);
        };
        c.answerOverride = [this, verify] {
            m_result.storeConfirmed = true;
            m_result.outcome = ExchangeOutcome{ExchangeEnd::Completed, programmedMessage()};
            verify();
        };
        c.silenceOverride = [this, verify] {
            m_result.outcome = ExchangeOutcome{ExchangeEnd::Refused, notConfirmedMessage()};
            verify();
        };
    } else {
        c.silence = CommonStep::Silence::Skip;
    }
    seq.runCommonStep(c);
}

// Acknowledgements of map sentences.
//
// PKVX,RES,MAP,ACK carries no page and no sequence number, so on the wire
// one acknowledgement looks like any other. What can be told apart:
//  - An acknowledgement that arrives while no map sentence is outstanding
//    (between an answer and the next send, or during the send itself, which
//    goes out before the wait is armed) meets a status other than 26 and is
//    never counted: the dispatcher only takes MAP,ACK under status 26.
//  - The number of acknowledgements still owed: a sentence sent k times can
//    bring up to k acknowledgements, and only one of them is needed. When a
//    sentence was acknowledged after a resend, the others may still be on
//    their way (the device was slow, not deaf), and the first of them would
//    be taken for the answer to the next sentence. That next sentence may
//    itself have been lost; counting a stale acknowledgement for it would
//    leave a gap in the device's map that no resend repairs.
// What cannot be told apart: once the next sentence is on the line, an
// acknowledgement is either its own or a stale one. So the next sentence is
// held back until the owed acknowledgements have come in (each is absorbed
// here and not counted) or kStaleAckWaitMs has passed without them (they
// were lost, or are later than the time the device is granted for any
// answer). An acknowledgement later than that can still be miscounted; the
// run then ends with the checksum verification, which compares what the
// device really holds and is the proof of the programmed map.
void MapTransferSequence::mapSentenceStep(ExchangeSequencer &seq)
{
    if (m_awaitingStale) {
        staleAckTick(seq);
        return;
    }
    const quint8 status = seq.status();
    if (status == rs::Start) {
        const bool reference = m_builder.status().MapDataType == dtRef;
        const std::optional<TMapSentence> sentence = m_builder.MakeMapSendStr();
        if (!sentence) {
            seq.advance();
            return;
        }
        if (reference) {
            m_result.expected.reference = m_builder.reference();
            m_host.expectReference(m_result.expected.reference);
        }
        m_host.pageProgress(sentence->progress);
        m_sends = 1;
    } else if (status == rs::WaitMapAck && seq.retries() > 1) {
        ++m_sends; // the resend that goes out in this tick
    }
    CommonStep c = commonFor(mapStepRowFor(kMapStep), status, m_builder.status().SendStr);
    c.giveUpMessage = noMapResponseMessage(); // the run ends: no verification
    c.giveUpArmMs = 100;
    c.answerOverride = [this, &seq] {
        m_staleAcks = m_sends - 1;
        if (m_staleAcks > 0) {
            m_awaitingStale = true;
            seq.ArmSequencer(kStaleAckWaitMs, rs::WaitMapAck);
        } else {
            // Stay in this step: the next tick builds the next sentence.
            seq.ArmSequencer(10, rs::Start);
        }
    };
    seq.runCommonStep(c);
}

void MapTransferSequence::staleAckTick(ExchangeSequencer &seq)
{
    if (seq.status() == rs::Answered)
        --m_staleAcks; // absorbed: it belongs to the sentence already acknowledged
    else if (seq.status() == rs::WaitMapAck)
        m_staleAcks = 0; // waited long enough
    else
        return;
    if (m_staleAcks > 0) {
        seq.ArmSequencer(kStaleAckWaitMs, rs::WaitMapAck);
        return;
    }
    m_awaitingStale = false;
    seq.ArmSequencer(10, rs::Start);
}

// The device's reference first: a different one ends the verification at
// once; a silent device is checked by its checksums alone. Then the six
// page checksums decide; a device that does not report them gets no verdict.
void MapTransferSequence::verificationStep(ExchangeSequencer &seq)
{
    const int step = seq.step();
    const MapStepRow &row = mapStepRowFor(step);
    CommonStep c = commonFor(row, seq.status(), QString::fromLatin1(row.command));
    if (step == kChecksumStep) {
        c.answerOverride = [this, &seq] {
            m_checksumsAnswered = true;
            verdict(seq, m_host.deviceMatches() ? MapVerdict::Same : MapVerdict::Different);
        };
        c.silenceOverride = [this, &seq] { seq.finish(10, m_result.outcome); };
    } else {
        c.silence = CommonStep::Silence::Skip;
        c.answerOverride = [this, &seq] {
            m_referenceAnswered = true;
            if (m_host.deviceMatches()) {
                seq.advance();
                return;
            }
            verdict(seq, MapVerdict::Different);
        };
    }
    seq.runCommonStep(c);
}

// The exchange ends before the editor opens: the editor is modal, and
// closing it starts a verification of its own.
void MapTransferSequence::openEditorStep(ExchangeSequencer &seq)
{
    if (seq.status() != rs::OpenMapEditor)
        return;
    seq.finish(10);
    m_host.mapHandedOver();
}
