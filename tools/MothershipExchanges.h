#pragma once

#include "exchange/ExchangeSequencer.h"
#include "tools/MothershipMmsis.h"
#include "tools/MothershipSteps.h"

#include <QList>

// How a write of the eight slots ended. A number outside the valid range
// sends nothing and asks for no acknowledgement: its slot is listed as
// unchanged (the device keeps its value) and does not count against
// success, since "000000000" as read from a cleared slot is the usual case.
struct MothershipWriteResult
{
    QList<int> unacknowledged; // slots sent three times without PKVX,RES,ACK
    QList<int> unchanged;      // numbers outside the valid range: nothing sent
    bool success() const { return unacknowledged.isEmpty(); }
};

// What the mothership exchanges need from the mothership window (TForm5).
class IMothershipHost
{
public:
    virtual ~IMothershipHost() = default;
    // Timer1: the slots go into Edit1 .. Edit8.
    virtual void showMothershipSlots(const mothership::Slots &values) = 0;
    // The write ended; the message has been shown. The window closes when
    // it succeeded and stays open otherwise.
    virtual void mothershipsWritten(const MothershipWriteResult &result) = 0;
};

// Steps 210..218: the eight queries 160 ms apart, then, 200 ms after the
// last, the slots as the second parser has filled them meanwhile.
class MothershipQueries final : public IExchange
{
public:
    static constexpr int kSpacingMs = 160;
    static constexpr int kFillMs = 200;

    MothershipQueries(const MothershipSlots &store, IMothershipHost &host) : m_slots(store), m_host(host) {}

    bool handles(int step) const override
    {
        return step >= mothershipstep::FirstQuery && step <= mothershipstep::Fill;
    }
    void tick(ExchangeSequencer &seq) override;

private:
    const MothershipSlots &m_slots;
    IMothershipHost &m_host;
};

// Steps 220..227: one PKVX,SET,NSHID per slot, each acknowledged, the
// next one 100 ms after the one before; then "Programming of ship MMSIs
// successful" when every command sent was acknowledged, otherwise an error
// that names the slots the device did not acknowledge.
class MothershipSettings final : public IExchange
{
public:
    static constexpr int kSpacingMs = 100;
    static constexpr int kAckTimeoutMs = 1000;

    MothershipSettings(MothershipSlots &store, IMothershipHost &host) : m_slots(store), m_host(host) {}

    bool handles(int step) const override
    {
        return step >= mothershipstep::FirstSetting && step <= mothershipstep::LastSetting;
    }
    void tick(ExchangeSequencer &seq) override;

    // "Save and Close" with the window's eight fields. A field that is no
    // number is refused with a message before anything is sent; otherwise
    // the slots take the fields and the commands start. Returns false when
    // nothing was started (also while another exchange runs).
    bool begin(ExchangeSequencer &seq, const mothership::Slots &fields);

    static QString successMessage() { return QStringLiteral("Programming of ship MMSIs successful"); }
    // The error for slots the device did not acknowledge.
    static QString unacknowledgedMessage(const QList<int> &unanswered);

private:
    void nextSlot(ExchangeSequencer &seq);

    MothershipSlots &m_slots;
    IMothershipHost &m_host;
    mothership::WritePlan m_plan;
    MothershipWriteResult m_result;
};
