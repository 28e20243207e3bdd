#pragma once

#include "exchange/ExchangeSequencer.h"
#include "exchange/MothershipReadResult.h"
#include "exchange/MothershipSteps.h"
#include "exchange/MothershipWriteResult.h"
#include "tools/MothershipMmsis.h"

#include <QList>

#include <array>
#include <optional>

// Steps 210..218: the eight queries 160 ms apart, then, 200 ms after the
// last (Timer1), the slots as the second parser has filled them meanwhile,
// with the slots answered by then: the exchange's result. An answer that
// comes later arrives as an unsolicited answer.
class MothershipQueries final : public IExchange
{
public:
    static constexpr int kSpacingMs = 160;
    static constexpr int kFillMs = 200;
    static constexpr int kStartMs = 10;

    explicit MothershipQueries(MothershipSlots &store) : m_slots(store) {}

    bool handles(int step) const override { return step >= mothershipstep::FirstQuery && step <= mothershipstep::Fill; }
    void tick(ExchangeSequencer &seq) override;

    void start(ExchangeSequencer &seq);
    // The slots at the fill (or as far as the queries got).
    MothershipReadResult result() const;

private:
    MothershipSlots &m_slots;
};

// Steps 220..227: one PKVX,SET,NSHID per slot to write, 100 ms apart. The
// device does not answer them; steps 230..237 read each written slot back
// (160 ms apart) and step 238, 200 ms after the last query, compares. Then
// "Programming of ship MMSIs successful" when every slot read back as
// written, otherwise an error that names the slots that did not.
class MothershipSettings final : public IExchange
{
public:
    static constexpr int kSpacingMs = 100;
    static constexpr int kCheckSpacingMs = 160;
    static constexpr int kJudgeMs = 200;

    explicit MothershipSettings(MothershipSlots &store) : m_slots(store) {}

    bool handles(int step) const override
    {
        return step >= mothershipstep::FirstSetting && step <= mothershipstep::Judge;
    }
    void tick(ExchangeSequencer &seq) override;

    // "Save and Close" with the window's eight fields and, for each, whether
    // it shows what the device reported (`read`). A field that is no number
    // is refused before anything is sent (false, the message in `refusal`);
    // otherwise the slots take the fields and the commands start. An empty
    // field that was not read is left out: the device may hold an MMSI
    // there. Also false while another exchange runs.
    bool begin(ExchangeSequencer &seq, const mothership::Slots &fields, const mothership::ReadSlots &read,
               QString *refusal = nullptr);

    // The write as far as it got; whole once the exchange has ended.
    const MothershipWriteResult &result() const { return m_result; }

    static QString successMessage() { return QStringLiteral("Programming of ship MMSIs successful"); }
    // The error for slots that did not read back as written.
    static QString unconfirmedMessage(const QList<int> &slotNumbers);
    // The note for empty fields of slots never reported.
    static QString notReadMessage(const QList<int> &slotNumbers);

private:
    void settingTick(ExchangeSequencer &seq);
    void checkTick(ExchangeSequencer &seq);
    void judge(ExchangeSequencer &seq);

    MothershipSlots &m_slots;
    mothership::WritePlan m_plan;
    // The nine digits sent for each slot written.
    std::array<std::optional<QString>, mothership::kSlotCount> m_written;
    MothershipWriteResult m_result;
};
