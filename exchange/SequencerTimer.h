#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

// The sequencer's one timer. Behind an interface so that tests advance
// time by hand instead of sleeping.
class ISequencerTimer
{
public:
    virtual ~ISequencerTimer() = default;

    // (Re)starts the timer: the next tick comes after `ms` milliseconds.
    virtual void start(int ms) = 0;
    // (Re)starts the timer from the moment the event being handled began,
    // not from now: the due time of the tick being handled, or the arrival
    // of the answer being handled (beginEvent). A tick that came late, or
    // the time spent on an answer, does not make the wait after it longer.
    // Otherwise, and for timers without a clock of their own, start().
    virtual void startFromEvent(int ms) { start(ms); }
    // An answer arrived now; its handling lasts until endEvent().
    virtual void beginEvent() {}
    virtual void endEvent() {}
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;

    // Lets `ms` milliseconds pass while events are still handled (a pause
    // inside a step; answers that arrive meanwhile are processed).
    virtual void pause(int ms) = 0;

    void setTickHandler(std::function<void()> handler) { m_tick = std::move(handler); }

protected:
    void fire()
    {
        if (m_tick)
            m_tick();
    }

private:
    std::function<void()> m_tick;
};

// While it lives, an answer that has just arrived is being handled: a wait
// started on it runs from its arrival, however long the handling takes.
class AnswerArrival
{
public:
    explicit AnswerArrival(ISequencerTimer &timer) : m_timer(timer) { m_timer.beginEvent(); }
    ~AnswerArrival() { m_timer.endEvent(); }
    AnswerArrival(const AnswerArrival &) = delete;
    AnswerArrival &operator=(const AnswerArrival &) = delete;

private:
    ISequencerTimer &m_timer;
};

// The real timer on the user-interface thread. A tick comes at its due
// time, never before, and as close after it as the system allows: a
// millisecond timer of the event loop wakes it a little early, by about as
// much as the system has lately been late to wake it, and it looks again
// on each pass of the event loop for the rest.
class QtSequencerTimer final : public ISequencerTimer
{
public:
    QtSequencerTimer();
    void start(int ms) override;
    void startFromEvent(int ms) override;
    void beginEvent() override;
    void endEvent() override;
    void stop() override;
    bool isActive() const override;
    int interval() const override;
    void pause(int ms) override;

    // How early the event loop's timer is asked to wake (tests, benchmarks).
    qint64 wakeMarginNs() const { return m_marginNs; }

private:
    void armUntil(qint64 dueNs);
    void wake();

    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_dueNs = 0;    // when the tick is due
    qint64 m_wakeAtNs = 0; // when the event loop's timer should wake
    qint64 m_eventNs = -1; // when the event being handled began; -1 outside any
    std::vector<qint64> m_outerEvents;
    qint64 m_marginNs;
    int m_interval = 0;
    bool m_active = false;
};
