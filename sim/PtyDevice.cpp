#include "sim/PtyDevice.h"

#include "sim/SimStateFile.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Bytes kept for a reader that is slow; older ones are dropped. Before any
// program has used the terminal only a little is kept, so that the first
// one to open it does not get an hour of fix reports.
constexpr qsizetype kMaxPending = 1024 * 1024;
constexpr qsizetype kMaxPendingUnknownClient = 4 * 1024;
// A program that closes the terminal often opens it again at once (the
// tool does in its connect handshake): for a while after a close, look
// every millisecond, then now and then.
constexpr int kQuickPollMs = 1;
constexpr int kQuickPolls = 500;
constexpr int kSlowPollMs = 20;
} // namespace

PtyDevice::PtyDevice(SimOptions options, QObject *parent) : QObject(parent), m_device(std::move(options))
{
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, [this] { pump(); });
    // Bytes leave at 19200 baud every half millisecond: a wake rounded up to
    // the next millisecond would add up to a millisecond to every answer.
    m_wakeFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_wakeFd >= 0) {
        m_wakeNotifier = new QSocketNotifier(m_wakeFd, QSocketNotifier::Read);
        connect(m_wakeNotifier, &QSocketNotifier::activated, this, [this] {
            quint64 expirations = 0;
            while (::read(m_wakeFd, &expirations, sizeof expirations) > 0) {}
            pump();
        });
    }
    m_clientPoll.setTimerType(Qt::PreciseTimer);
    connect(&m_clientPoll, &QTimer::timeout, this, &PtyDevice::pollForClient);
    m_device.setOutputHandler([this](const QByteArray &bytes) {
        if (m_client == Client::Gone)
            return; // nobody listens: the bytes are lost on the line
        m_pending.append(bytes);
        const qsizetype max = m_client == Client::Present ? kMaxPending : kMaxPendingUnknownClient;
        if (m_pending.size() > max)
            m_pending.remove(0, m_pending.size() - max);
    });
    m_elapsed.start();
}

PtyDevice::~PtyDevice()
{
    unpublish();
    delete m_readNotifier;
    delete m_writeNotifier;
    delete m_wakeNotifier;
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    if (m_master >= 0)
        ::close(m_master);
}

bool PtyDevice::start()
{
    if (m_master >= 0)
        return true;
    const QString stateFile = m_device.options().stateFile;
    if (!stateFile.isEmpty()) {
        const auto state = simstate::load(stateFile, &m_error);
        if (!state)
            return false;
        if (!state->isEmpty() && !m_device.stateFromJson(*state)) {
            m_error = QStringLiteral("%1 is not a device state of this simulator").arg(stateFile);
            return false;
        }
        if (state->isEmpty() && !simstate::save(stateFile, m_device.stateToJson(), &m_error))
            return false; // a state that cannot be kept is refused at once, not lost later
        m_device.setStateChangedHandler([this, stateFile] {
            QString error;
            if (!simstate::save(stateFile, m_device.stateToJson(), &error))
                qWarning("%s", qPrintable(error));
        });
    }

    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        m_error = QStringLiteral("Cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        m_error = QStringLiteral("Cannot name the pseudo-terminal");
        ::close(m_master);
        m_master = -1;
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    termios tio{};
    if (::tcgetattr(m_master, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_master, TCSANOW, &tio);
    }

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyDevice::onReadable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyDevice::onWritable);
    scheduleWake();
    return true;
}

QString PtyDevice::publish(const QString &name, const QString &dir)
{
    if (m_slavePath.isEmpty())
        return {};
    unpublish();
    const QString link = virtualports::publish(name, m_slavePath, dir);
    if (!link.isEmpty()) {
        m_linkName = name;
        m_linkDir = dir;
    }
    return link;
}

void PtyDevice::unpublish()
{
    if (m_linkName.isEmpty())
        return;
    virtualports::unpublish(m_linkName, m_slavePath, m_linkDir);
    m_linkName.clear();
}

void PtyDevice::onReadable()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            m_client = Client::Present;
            m_device.advanceToUs(elapsedUs());
            m_device.receiveFromLine(QByteArray(buffer, static_cast<qsizetype>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // EIO: nobody has the terminal open. Stop listening (the notifier
        // would fire without end) and look again now and then.
        m_client = Client::Gone;
        m_pending.clear();
        m_readNotifier->setEnabled(false);
        m_quickPollsLeft = kQuickPolls;
        m_clientPoll.start(kQuickPollMs);
        break;
    }
    pump();
}

void PtyDevice::pollForClient()
{
    char probe[4096];
    const ssize_t n = ::read(m_master, probe, sizeof probe);
    if (n < 0 && errno == EIO) {
        if (m_quickPollsLeft > 0 && --m_quickPollsLeft == 0)
            m_clientPoll.start(kSlowPollMs);
        return;
    }
    m_clientPoll.stop();
    m_client = Client::Present;
    m_readNotifier->setEnabled(true);
    if (n > 0) {
        // These bytes came over the line like any others: taken in when
        // their last bit is in.
        m_device.advanceToUs(elapsedUs());
        m_device.receiveFromLine(QByteArray(probe, static_cast<qsizetype>(n)));
    }
    pump();
}

void PtyDevice::onWritable()
{
    m_writeNotifier->setEnabled(false);
    writePending();
}

void PtyDevice::pump()
{
    m_device.advanceToUs(elapsedUs());
    writePending();
    scheduleWake();
}

void PtyDevice::writePending()
{
    while (!m_pending.isEmpty() && m_master >= 0) {
        const ssize_t n = ::write(m_master, m_pending.constData(), static_cast<size_t>(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            m_writeNotifier->setEnabled(true);
            return;
        }
        m_pending.clear(); // nobody listening: the bytes are lost on the line
        return;
    }
}

void PtyDevice::scheduleWake()
{
    const auto next = m_device.nextWakeUs();
    if (m_wakeFd >= 0) {
        itimerspec when{};
        if (next) {
            // Zero would disarm the timer: what is due now wakes in 1 us.
            const qint64 delayUs = qBound<qint64>(1, *next - elapsedUs(), qint64(24) * 3600 * 1000000);
            when.it_value.tv_sec = static_cast<time_t>(delayUs / 1000000);
            when.it_value.tv_nsec = static_cast<long>(delayUs % 1000000) * 1000;
        }
        ::timerfd_settime(m_wakeFd, 0, &when, nullptr);
        return;
    }
    if (!next) {
        m_wake.stop();
        return;
    }
    const qint64 delayUs = *next - elapsedUs();
    m_wake.start(static_cast<int>(qBound<qint64>(0, (delayUs + 999) / 1000, qint64(24) * 3600 * 1000)));
}

#include "moc_PtyDevice.cpp"
