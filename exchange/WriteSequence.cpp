/*
 * Runs the configuration write as a table of steps: each row pairs a step number with a function
 * that builds its command from the staged record and the write inputs, the status to wait in, and
 * whether silence ends the write or skips the step. tick() looks up the row for the sequencer's
 * current step, builds the command only when the step is first entered (status Start), and passes
 * a CommonStep to runCommonStep. Three steps are handled apart: 104 can be passed over, 122 is
 * sent once without resends, and 127 hands over to the read-back. m_lastCommand carries a step's
 * text from its first send to its resends.
 */
#include "exchange/WriteSequence.h"

#include <array>
#include <vector>

namespace {

using Body = QString (*)(const TDeviceData &, const WriteInputs &);

using I = IndicatorId;
using Ids = std::vector<IndicatorId>;

// One step of the write; the table holds one row per step from 101 to 127.
struct WriteStepRow
{
    // Matched against seq.step(); the values are distinct, so a lookup finds at most one row.
    int step;
    // Builds the command text; each lambda uses only the record, only the inputs, or neither.
    Body body;
    // Only step 114 waits in WaitMapAck; every other row waits in WaitAck.
    quint8 waitStatus;
    const char *giveUpMessage; // nullptr: skip when unanswered
    // A group may appear in more than one row: 117 and 118 both name CS.
    Ids indicators = {};       // skipping rows: groups the device has not confirmed when unanswered
};

// The order of the write. Rows with a message give up; the others skip.
const std::array<WriteStepRow, 27> kWriteSteps = {
    WriteStepRow{101, [](const TDeviceData &, const WriteInputs &) { return QStringLiteral("PKVX,VEND,X"); },
                 rs::WaitAck, nullptr},
    WriteStepRow{102, [](const TDeviceData &r, const WriteInputs &) { return writecmd::ssd(r); }, rs::WaitAck,
                 "No SSD response from KORVEX (R210/215).\r\nTry to connect again."},
    WriteStepRow{103, [](const TDeviceData &r, const WriteInputs &) { return writecmd::vsd(r); }, rs::WaitAck,
                 "No VSD response from KORVEX (R210/215).\r\nTry to connect again."},
    WriteStepRow{104, [](const TDeviceData &r, const WriteInputs &) { return writecmd::tamper(r); }, rs::WaitAck,
                 nullptr, Ids{I::Tamper, I::BracketTurnOff}},
    WriteStepRow{105, [](const TDeviceData &r, const WriteInputs &) { return writecmd::secure(r); }, rs::WaitAck,
                 nullptr, Ids{I::Secure}},
    WriteStepRow{106, [](const TDeviceData &r, const WriteInputs &) { return writecmd::prox(r); }, rs::WaitAck, nullptr,
                 Ids{I::Prox}},
    WriteStepRow{107, [](const TDeviceData &r, const WriteInputs &) { return writecmd::geof(r); }, rs::WaitAck, nullptr,
                 Ids{I::Geof}},
    WriteStepRow{108, [](const TDeviceData &r, const WriteInputs &) { return writecmd::repRate(r); }, rs::WaitAck,
                 nullptr, Ids{I::RR}},
    WriteStepRow{109, [](const TDeviceData &, const WriteInputs &in) { return writecmd::gpsTamper(in); }, rs::WaitAck,
                 nullptr, Ids{I::GpsTamp}},
    WriteStepRow{110, [](const TDeviceData &r, const WriteInputs &) { return writecmd::freq(r); }, rs::WaitAck,
                 "No Freq. response from KORVEX (R210/215).\r\nTry to connect again."},
    WriteStepRow{111, [](const TDeviceData &r, const WriteInputs &) { return writecmd::device(r); }, rs::WaitAck,
                 nullptr, Ids{I::Dev}},
    WriteStepRow{112, [](const TDeviceData &, const WriteInputs &in) { return writecmd::mapChecksums(in); },
                 rs::WaitAck, nullptr},
    WriteStepRow{113, [](const TDeviceData &, const WriteInputs &in) { return writecmd::trackPage(in); }, rs::WaitAck,
                 nullptr},
    WriteStepRow{114, [](const TDeviceData &, const WriteInputs &in) { return writecmd::mapReference(in); },
                 rs::WaitMapAck, nullptr},
    WriteStepRow{115, [](const TDeviceData &r, const WriteInputs &in) { return writecmd::identity(r, in); },
                 rs::WaitAck, "You cannot change MMSI. Send unit back to your distributor for programming MMSI!"},
    WriteStepRow{116, [](const TDeviceData &, const WriteInputs &in) { return writecmd::admin(in); }, rs::WaitAck,
                 nullptr, Ids{I::Admin}},
    WriteStepRow{117, [](const TDeviceData &r, const WriteInputs &) { return writecmd::carrierSense(r); }, rs::WaitAck,
                 nullptr, Ids{I::CS}},
    WriteStepRow{118, [](const TDeviceData &r, const WriteInputs &) { return writecmd::txPower(r); }, rs::WaitAck,
                 nullptr, Ids{I::CS}},
    WriteStepRow{119, [](const TDeviceData &r, const WriteInputs &) { return writecmd::dsc(r); }, rs::WaitAck, nullptr},
    WriteStepRow{120, [](const TDeviceData &r, const WriteInputs &) { return writecmd::bluetooth(r); }, rs::WaitAck,
                 nullptr},
    WriteStepRow{121, [](const TDeviceData &r, const WriteInputs &) { return writecmd::satSetup(r); }, rs::WaitAck,
                 nullptr},
    WriteStepRow{122, [](const TDeviceData &r, const WriteInputs &) { return writecmd::satNumber(r); }, rs::WaitAck,
                 nullptr},
    WriteStepRow{123, [](const TDeviceData &r, const WriteInputs &) { return writecmd::satExpand(r); }, rs::WaitAck,
                 nullptr, Ids{I::Sat}},
    WriteStepRow{124, [](const TDeviceData &r, const WriteInputs &) { return writecmd::msg27(r); }, rs::WaitAck,
                 nullptr},
    WriteStepRow{125, [](const TDeviceData &r, const WriteInputs &) { return writecmd::marPin(r); }, rs::WaitAck,
                 nullptr, Ids{I::MarPin}},
    WriteStepRow{126, [](const TDeviceData &r, const WriteInputs &) { return writecmd::mmsi(r); }, rs::WaitAck,
                 "No MMSI response from KORVEX (R210/215).\r\nTry to connect again."},
    WriteStepRow{127, [](const TDeviceData &, const WriteInputs &) { return QStringLiteral("PKVX,VEND,W"); },
                 rs::WaitAck, nullptr},
};

// Linear search over the 27 rows. Step 100 has no row and gets nullptr, which is why tick()
// handles it before the lookup.
const WriteStepRow *writeStepRowFor(int step)
{
    for (const WriteStepRow &row : kWriteSteps)
        if (row.step == step)
            return &row;
    return nullptr;
}

// These must stay equal to the step fields of the rows that tick() treats specially.
constexpr int kTamperStep = 104;
constexpr int kSatNumberStep = 122;
constexpr int kWriteVendWStep = 127;

} // namespace

// Empty for any step without a row, such as 100.
QString WriteSequence::commandFor(int step, const TDeviceData &record, const WriteInputs &in)
{
    const WriteStepRow *row = writeStepRowFor(step);
    return row ? row->body(record, in) : QString();
}

void WriteSequence::tick(ExchangeSequencer &seq)
{
    const int step = seq.step();
    // Step 100 sends nothing: it starts step 101 after 10 ms with status Start.
    if (step == kFirstStep) {
        seq.start(kFirstStep + 1, 10, rs::Start);
        return;
    }
    const WriteStepRow *row = writeStepRowFor(step);
    // handles() admits 100..127 and 100 has already returned, so this is reached only for a step
    // outside that range; nothing is done.
    if (!row)
        return;
    TDeviceData &record = m_host.writtenRecord();

    // Without AdminEnabled, the bracket command is not sent: the step advances on its first tick.
    // No unanswered groups are reported and no acknowledgement is made.
    if (step == kTamperStep && seq.status() == rs::Start && !record.AdminEnabled) {
        seq.advance();
        return;
    }
    if (step == kSatNumberStep) {
        // Sent once and never repeated, but its acknowledgement is waited
        // for (200 ms), so that it cannot be taken for the next command's.
        if (seq.status() == rs::Start) {
            // The timer is armed before the send, so that the 200 ms wait counts from the moment
            // the command goes out.
            seq.ArmSequencer(kAckTimeoutMs, rs::WaitAck);
            seq.host().sendNMEA(row->body(record, m_host.writeInputs()));
        } else if (seq.status() == rs::Answered || seq.status() == rs::WaitAck) {
            seq.advance();
        }
        return;
    }

    CommonStep common;
    // A resend repeats exactly what went out first.
    if (seq.status() == rs::Start)
        m_lastCommand = row->body(record, m_host.writeInputs());
    // On a resend the status is not Start, so the stored text is sent again and the body is not
    // rebuilt from inputs that may have changed.
    common.command = m_lastCommand;
    common.timeoutMs = kAckTimeoutMs;
    common.waitStatus = row->waitStatus;
    common.armBeforeSend = false;
    // A row with a message ends the whole write with that text when the step stays unanswered.
    if (row->giveUpMessage) {
        common.silence = CommonStep::Silence::GiveUp;
        common.giveUpMessage = QString::fromLatin1(row->giveUpMessage);
    } else {
        common.silence = CommonStep::Silence::Skip;
        // A skipping row without groups skips silently, with nothing reported as unconfirmed.
        if (!row->indicators.empty())
            common.onSkip = [this, row] { m_host.writeStepUnanswered(row->indicators); };
    }
    // The host clears AdminEnabled on this acknowledgement.
    if (step == kTamperStep)
        common.onAnswer = [this] { m_host.tamperCommandAcknowledged(); };
    if (step == kWriteVendWStep) {
        // Answered or not, the write has ended: its read-back follows.
        common.answerOverride = [this] { m_readBack(); };
        common.silenceOverride = [this] { m_readBack(); };
    }
    seq.runCommonStep(common);
}
