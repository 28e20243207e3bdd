#include "exchange/SequencerTimer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

QtSequencerTimer::QtSequencerTimer()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
}

void QtSequencerTimer::start(int ms)
{
    m_timer.start(qMax(0, ms));
}

void QtSequencerTimer::stop()
{
    m_timer.stop();
}

bool QtSequencerTimer::isActive() const
{
    return m_timer.isActive();
}

int QtSequencerTimer::interval() const
{
    return m_timer.interval();
}

void QtSequencerTimer::pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
