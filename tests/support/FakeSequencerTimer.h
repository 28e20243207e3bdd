#pragma once

#include "exchange/SequencerTimer.h"

#include <algorithm>
#include <vector>

// A sequencer timer that runs on a virtual clock: advance() moves time on
// and fires the tick when its interval has passed, without sleeping.
class FakeSequencerTimer final : public ISequencerTimer
{
public:
    void start(int ms) override
    {
        m_interval = ms;
        m_due = m_now + ms;
        m_active = true;
    }
    // From the due time of the tick being handled, or from beginEvent().
    void startFromEvent(int ms) override
    {
        start(ms);
        if (m_event >= 0)
            m_due = m_event + ms;
    }
    void beginEvent() override
    {
        m_outer.push_back(m_event);
        m_event = m_now;
    }
    void endEvent() override
    {
        m_event = m_outer.back();
        m_outer.pop_back();
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void pause(int ms) override
    {
        pauses.push_back(ms);
        m_outer.push_back(m_event);
        m_event = -1;
        advance(ms);
        m_event = m_outer.back();
        m_outer.pop_back();
    }

    // Time passes without any tick: the handling of a tick or an answer
    // takes `ms`.
    void elapse(qint64 ms) { m_now += ms; }

    // Moves the clock on by `ms`, firing every tick that falls due.
    void advance(qint64 ms)
    {
        const qint64 end = m_now + ms;
        while (m_active && m_due <= end) {
            m_now = std::max(m_now, m_due);
            m_active = false;
            fireAt(m_due);
        }
        m_now = std::max(m_now, end);
    }

    // Fires the pending tick at once, whatever its interval.
    bool fireNow()
    {
        if (!m_active)
            return false;
        m_now = std::max(m_now, m_due);
        m_active = false;
        fireAt(m_due);
        return true;
    }

    qint64 now() const { return m_now; }
    qint64 due() const { return m_due; }

    std::vector<int> pauses;

private:
    void fireAt(qint64 due)
    {
        m_outer.push_back(m_event);
        m_event = due;
        fire();
        m_event = m_outer.back();
        m_outer.pop_back();
    }

    qint64 m_event = -1; // when the event being handled began; -1: none
    std::vector<qint64> m_outer;
    qint64 m_now = 0;
    qint64 m_due = 0;
    int m_interval = 0;
    bool m_active = false;
};
