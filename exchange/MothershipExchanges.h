#pragma once

#include "exchange/ExchangeSequencer.h"
#include "tools/MothershipMmsis.h"
#include "exchange/MothershipSteps.h"

#include <QList>

#include <array>
#include <optional>

// Where the mothership exchanges report (the device session).
class IMothershipHost
{
public:
    virtual ~IMothershipHost() = default;
    // Timer1: the slots go into Edit1 .. Edit8; `read` names the slots the
    // device answered for in time, the others show what was known before.
    virtual void showMothershipSlots(const mothership::Slots &values, const mothership::ReadSlots &read) = 0;
    // The write ended; the message has been shown. The window closes when
    // it succeeded and stays open otherwise.
    virtual void mothershipsWritten(const MothershipWriteResult &result) = 0;
};

// Steps 210..218: the eight queries 160 ms apart, then, 200 ms after the
// last, the slots as the second parser has filled them meanwhile, with the
// slots answered by then. An answer that comes later reaches the window as
// an unsolicited answer.
class MothershipQueries final : public IExchange
{
public:
    static constexpr int kSpacingMs = 160;
    static constexpr int kFillMs = 200;

    MothershipQueries(MothershipSlots &store, IMothershipHost &host) : m_slots(store), m_host(host) {}

    bool handles(int step) const override { return step >= mothershipstep::FirstQuery && step <= mothershipstep::Fill; }
    void tick(ExchangeSequencer &seq) override;

private:
    MothershipSlots &m_slots;
    IMothershipHost &m_host;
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

    MothershipSettings(MothershipSlots &store, IMothershipHost &host) : m_slots(store), m_host(host) {}

    bool handles(int step) const override
    {
        return step >= mothershipstep::FirstSetting && step <= mothershipstep::Judge;
    }
    void tick(ExchangeSequencer &seq) override;

    // "Save and Close" with the window's eight fields and, for each, whether
    // it shows what the device reported (`read`). A field that is no number
    // is refused with a message before anything is sent; otherwise the
    // slots take the fields and the commands start. An empty field that was
    // not read is left out: the device may hold an MMSI there. Returns false
    // when nothing was started (also while another exchange runs).
    bool begin(ExchangeSequencer &seq, const mothership::Slots &fields, const mothership::ReadSlots &read);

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
    IMothershipHost &m_host;
    mothership::WritePlan m_plan;
    // The nine digits sent for each slot written.
    std::array<std::optional<QString>, mothership::kSlotCount> m_written;
    MothershipWriteResult m_result;
};
