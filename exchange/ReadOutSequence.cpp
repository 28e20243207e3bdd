/*
 * Drives read-out steps 2..27 by turning each step into a CommonStep, which the sequencer then
 * runs. Step 2 asks for a history entry. Steps 3..27 come from a fixed table that gives each one
 * its command, timeout, wait status, what silence means, and which indicators and optional groups
 * it updates. Callbacks attached to the CommonStep report answers and skips to the host. At step
 * 27, closingAnswer replaces the usual answer handling and ends the pass. For a read-back it
 * finishes with the host's verdict; for a history read it restarts at step 2 with the next lower
 * entry. The mode and the history index are set by start, and every step reads them.
 */
#include "exchange/ReadOutSequence.h"

#include <vector>

namespace {

// GiveUp rows carry a message and map to CommonStep::Silence::GiveUp; Skip rows carry nullptr and
// move on.
enum class Silent { GiveUp, Skip };

using Ids = std::vector<IndicatorId>;
using Groups = std::vector<OptionalGroup>;
using I = IndicatorId;
using G = OptionalGroup;

struct ReadOutRow
{
    int step;
    const char *command;
    int timeoutMs;
    // The sequencer status the step waits in for its answer.
    quint8 waitStatus;
    Silent silent;
    const char *giveUpMessage;
    Ids indicators; // set on answer during a read-back
    // Groups reported absent when the query goes unanswered.
    Groups hideOnSkip;
    // Groups reported present when the query is answered; only the MSG27 row has one.
    Groups showOnAnswer; // in every mode
};

// String-literal concatenation: NO_RESPONSE("SSD") gives "No SSD response from KORVEX
// (R210/215).\r\nTry to connect again."
#define NO_RESPONSE(what) "No " what " response from KORVEX (R210/215).\r\nTry to connect again."

const std::vector<ReadOutRow> &rows()
{
    // Built once, as a function-local static, so row pointers stay valid for the whole run. The
    // skip and answer callbacks capture those pointers. Mandatory groups wait 1000 ms and give up
    // on silence; optional groups mostly wait 300 ms and are skipped.
    static const std::vector<ReadOutRow> table = {
        {3, "AIAIQ,SSD", 1000, rs::WaitSSD, Silent::GiveUp, NO_RESPONSE("SSD"), Ids{I::ShipName}, {}, {}},
        {4, "DUAIQ,VSD", 1000, rs::WaitVSD, Silent::GiveUp, NO_RESPONSE("VSD"), Ids{I::Destination, I::Type}, {}, {}},
        {5,
         "PKVX,GET,TAMPER",
         1000,
         rs::WaitTamper,
         Silent::GiveUp,
         NO_RESPONSE("Tamper"),
         Ids{I::Tamper, I::BracketTurnOff},
         {},
         {}},
        {6, "PKVX,GET,ACCU", 1000, rs::WaitAccu, Silent::GiveUp, NO_RESPONSE("battery"), {}, {}, {}},
        {7, "PKVX,GET,SECURE", 1000, rs::WaitSecure, Silent::GiveUp, NO_RESPONSE("Secure"), Ids{I::Secure}, {}, {}},
        {8, "PKVX,GET,PROX", 1000, rs::WaitProx, Silent::GiveUp, NO_RESPONSE("Proximity"), Ids{I::Prox}, {}, {}},
        {9, "PKVX,GET,GEOF", 1000, rs::WaitGeof, Silent::GiveUp, NO_RESPONSE("GeoFence"), Ids{I::Geof}, {}, {}},
        {10, "PKVX,GET,RR", 1000, rs::WaitRR, Silent::GiveUp, NO_RESPONSE("RepRate"), Ids{I::RR}, {}, {}},
        {11, "PKVX,GET,GPSTP", 1000, rs::WaitGpsTp, Silent::GiveUp, NO_RESPONSE("GPS-Tamp"), Ids{I::GpsTamp}, {}, {}},
        {12,
         "PKVX,GET,FREQ",
         1000,
         rs::WaitFreq,
         Silent::GiveUp,
         NO_RESPONSE("Frequency"),
         Ids{I::Freq1, I::Freq2},
         {},
         {}},
        {13, "PKVX,GET,DEVICE", 1000, rs::WaitDevice, Silent::Skip, nullptr, Ids{I::Dev}, {}, {}},
        {14, "PKVX,GET,MCS", 300, rs::WaitMCS, Silent::Skip, nullptr, {}, {}, {}},
        {15, "PKVX,GET,TPG", 300, rs::WaitTPG, Silent::Skip, nullptr, {}, {}, {}},
        {16, "PKVX,GET,REF", 300, rs::WaitRef, Silent::Skip, nullptr, {}, {}, {}},
        {17, "PKVX,GET,ADM", 300, rs::WaitADM, Silent::Skip, nullptr, Ids{I::Admin}, {}, {}},
        {18, "PKVX,GET,CS", 300, rs::WaitCS, Silent::Skip, nullptr, {}, {}, {}},
        {19, "PKVX,GET,HFPWR", 300, rs::WaitHFPWR, Silent::Skip, nullptr, Ids{I::CS}, {}, {}},
        {20, "PKVX,GET,DSC", 300, rs::WaitDSC, Silent::Skip, nullptr, {}, {}, {}},
        {21, "PKVX,GET,BTM", 300, rs::WaitBTM, Silent::Skip, nullptr, {}, {}, {}},
        {22,
         "PKVX,GET,SATSETUP",
         300,
         rs::WaitSatSetup,
         Silent::Skip,
         nullptr,
         {},
         Groups{G::Satellite, G::SatInterval},
         {}},
        {23,
         "PKVX,GET,SATEXPAND,",
         300,
         rs::WaitSatExpand,
         Silent::Skip,
         nullptr,
         Ids{I::Sat},
         Groups{G::SatInterval},
         {}},
        {24, "PKVX,GET,SATNUMBER,", 300, rs::WaitSatNumber, Silent::Skip, nullptr, {}, Groups{G::Thuraya}, {}},
        {25, "PKVX,GET,MSG27", 300, rs::WaitMsg27, Silent::Skip, nullptr, {}, Groups{G::Msg27}, Groups{G::Msg27}},
        {26, "PKVX,GET,MARPIN", 300, rs::WaitMarPin, Silent::Skip, nullptr, Ids{I::MarPin}, Groups{G::MarPin}, {}},
        {27, "PKVX,GET,MMSI", 1000, rs::WaitMMSI, Silent::GiveUp, NO_RESPONSE("MMSI"), {}, {}, {}},
    };
    return table;
}

#undef NO_RESPONSE

const ReadOutRow *readOutRowFor(int step)
{
    // A linear search by step number; step 2 and any step outside 3..27 give nullptr.
    for (const ReadOutRow &row : rows())
        if (row.step == step)
            return &row;
    return nullptr;
}

constexpr int kHistStep = 2;
constexpr int kMmsiStep = 27;

} // namespace

QString ReadOutSequence::commandFor(int step, int histIndex)
{
    // Example: step 2 with entry 1 gives "PKVX,HIST,1"; a step without a row gives an empty
    // string.
    if (step == kHistStep)
        return QStringLiteral("PKVX,HIST,") + QString::number(histIndex);
    const ReadOutRow *row = readOutRowFor(step);
    return row ? QString::fromLatin1(row->command) : QString();
}

void ReadOutSequence::start(ExchangeSequencer &seq, Mode mode, int intervalMs)
{
    m_mode = mode;
    // A history read starts at entry 2; the other modes start at entry 0.
    m_histIndex = mode == Mode::History ? kHistoryEntries : 0;
    seq.start(kFirstStep, intervalMs, rs::Start);
}

void ReadOutSequence::tick(ExchangeSequencer &seq)
{
    const int step = seq.step();
    CommonStep common;
    // Step 2 waits only 200 ms and arms after sending. If the device stays silent, the index drops
    // to 0, so the rest of the read covers the actual programming and the pass ends the read.
    if (step == kHistStep) {
        common.command = commandFor(step, m_histIndex);
        common.timeoutMs = 200;
        common.waitStatus = rs::WaitAck;
        common.armBeforeSend = false;
        common.silence = CommonStep::Silence::Skip;
        common.onSkip = [this] { m_histIndex = 0; };
        // Reported only on a tick with status Start, not on later ticks of the same step.
        if (seq.status() == rs::Start)
            m_host.readPassStarted(m_histIndex, readBack());
        seq.runCommonStep(common);
        return;
    }
    const ReadOutRow *row = readOutRowFor(step);
    // Steps without a row are ignored.
    if (!row)
        return;
    common.command = QString::fromLatin1(row->command);
    common.timeoutMs = row->timeoutMs;
    common.waitStatus = row->waitStatus;
    common.armBeforeSend = true;
    // Only step 3 pauses 200 ms after its first send.
    common.pauseAfterFirstSendMs = step == 3 ? 200 : 0;
    if (row->silent == Silent::GiveUp) {
        common.silence = CommonStep::Silence::GiveUp;
        common.giveUpMessage = QString::fromLatin1(row->giveUpMessage);
    } else {
        common.silence = CommonStep::Silence::Skip;
    }
    if (!row->hideOnSkip.empty())
        common.onSkip = [this, row] {
            for (OptionalGroup group : row->hideOnSkip)
                m_host.optionalGroupReported(group, false);
        };
    // Groups are reported in every mode; indicators are updated only during a read-back.
    common.onAnswer = [this, row] {
        for (OptionalGroup group : row->showOnAnswer)
            m_host.optionalGroupReported(group, true);
        if (readBack() && !row->indicators.empty())
            m_host.updateIndicators(row->indicators);
    };
    // Step 27 keeps its retry count and arms 100 ms before giving up. Its answer ends the pass
    // through closingAnswer, which captures the sequencer by reference.
    if (step == kMmsiStep) {
        common.resetRetries = false;
        common.giveUpArmMs = 100;
        common.answerOverride = [this, &seq] { closingAnswer(seq); };
    }
    seq.runCommonStep(common);
}

void ReadOutSequence::closingAnswer(ExchangeSequencer &seq)
{
    // Every pass reports completion first, whatever the mode.
    m_host.readPassCompleted(m_histIndex);
    if (readBack()) {
        static constexpr IndicatorId kId[] = {IndicatorId::ID};
        // A read-back also updates the ID indicator, then finishes with the host's verdict.
        m_host.updateIndicators(kId);
        seq.finish(10, m_host.judgeReadBack());
        return;
    }
    // A history read started at entry 2 runs passes 2, 1 and 0; each restart begins at step 2
    // after 10 ms, and the read finishes after pass 0.
    if (m_histIndex > 0) {
        --m_histIndex;
        seq.start(kHistStep, 10, rs::Start);
        return;
    }
    // A plain read finishes with the sequencer's default outcome.
    seq.finish(10);
}
