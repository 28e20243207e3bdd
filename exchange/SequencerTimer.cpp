#include "exchange/SequencerTimer.h"

#include <QEventLoop>

#include <algorithm>

namespace {

constexpr qint64 kMsNs = 1'000'000;
// The margin follows the wake-up latency seen lately, plus this much,
// within these bounds.
constexpr qint64 kMarginExtraNs = 200'000;
constexpr qint64 kMinMarginNs = 200'000;
constexpr qint64 kMaxMarginNs = 2 * kMsNs;

} // namespace

QtSequencerTimer::QtSequencerTimer() : m_marginNs(kMsNs)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { wake(); });
}

void QtSequencerTimer::start(int ms)
{
    m_interval = qMax(0, ms);
    armUntil(m_clock.nsecsElapsed() + m_interval * kMsNs);
}

void QtSequencerTimer::startFromEvent(int ms)
{
    if (m_eventNs < 0) {
        start(ms);
        return;
    }
    m_interval = qMax(0, ms);
    armUntil(m_eventNs + m_interval * kMsNs);
}

void QtSequencerTimer::beginEvent()
{
    m_outerEvents.push_back(m_eventNs);
    m_eventNs = m_clock.nsecsElapsed();
}

void QtSequencerTimer::endEvent()
{
    if (m_outerEvents.empty())
        return;
    m_eventNs = m_outerEvents.back();
    m_outerEvents.pop_back();
}

void QtSequencerTimer::armUntil(qint64 dueNs)
{
    m_dueNs = dueNs;
    m_active = true;
    const qint64 wakeAt = dueNs - m_marginNs;
    const qint64 now = m_clock.nsecsElapsed();
    // Whole milliseconds, rounded down: the event loop's timer never wakes
    // later than asked for by its own rounding.
    const qint64 sleepMs = wakeAt > now ? (wakeAt - now) / kMsNs : 0;
    // Only a timer that sleeps tells how late the system wakes it.
    m_wakeAtNs = sleepMs > 0 ? now + sleepMs * kMsNs : 0;
    m_timer.start(int(sleepMs));
}

void QtSequencerTimer::wake()
{
    const qint64 now = m_clock.nsecsElapsed();
    if (m_wakeAtNs > 0) {
        // Learn how late the system wakes a sleeping timer.
        const qint64 late = std::clamp<qint64>(now - m_wakeAtNs, 0, kMaxMarginNs);
        const qint64 wanted = std::clamp(late + kMarginExtraNs, kMinMarginNs, kMaxMarginNs);
        m_marginNs = (3 * m_marginNs + wanted) / 4;
        m_wakeAtNs = 0;
    }
    if (now < m_dueNs) {
        // Early: look again on the next pass of the event loop.
        m_timer.start(0);
        return;
    }
    m_active = false;
    m_outerEvents.push_back(m_eventNs);
    m_eventNs = m_dueNs;
    fire();
    m_eventNs = m_outerEvents.back();
    m_outerEvents.pop_back();
}

void QtSequencerTimer::stop()
{
    m_timer.stop();
    m_active = false;
}

bool QtSequencerTimer::isActive() const
{
    return m_active;
}

int QtSequencerTimer::interval() const
{
    return m_interval;
}

void QtSequencerTimer::pause(int ms)
{
    // What happens during the pause is no part of the tick that paused.
    m_outerEvents.push_back(m_eventNs);
    m_eventNs = -1;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    m_eventNs = m_outerEvents.back();
    m_outerEvents.pop_back();
}
