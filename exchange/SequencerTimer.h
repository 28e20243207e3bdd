#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// The sequencer's one timer. Behind an interface so that tests advance
// time by hand instead of sleeping.
class ISequencerTimer
{
public:
    virtual ~ISequencerTimer() = default;

    // (Re)starts the timer: the next tick comes after `ms` milliseconds.
    virtual void start(int ms) = 0;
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

// The real timer on the user-interface thread.
class QtSequencerTimer final : public ISequencerTimer
{
public:
    QtSequencerTimer();
    void start(int ms) override;
    void stop() override;
    bool isActive() const override;
    int interval() const override;
    void pause(int ms) override;

private:
    QTimer m_timer;
};
