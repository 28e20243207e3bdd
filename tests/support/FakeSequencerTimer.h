#pragma once

#include "exchange/SequencerTimer.h"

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
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void pause(int ms) override
    {
        pauses.push_back(ms);
        advance(ms);
    }

    // Moves the clock on by `ms`, firing every tick that falls due.
    void advance(qint64 ms)
    {
        const qint64 end = m_now + ms;
        while (m_active && m_due <= end) {
            m_now = m_due;
            m_active = false;
            fire();
        }
        m_now = end;
    }

    // Fires the pending tick at once, whatever its interval.
    bool fireNow()
    {
        if (!m_active)
            return false;
        m_now = m_due;
        m_active = false;
        fire();
        return true;
    }

    qint64 now() const { return m_now; }
    qint64 due() const { return m_due; }

    std::vector<int> pauses;

private:
    qint64 m_now = 0;
    qint64 m_due = 0;
    int m_interval = 0;
    bool m_active = false;
};
