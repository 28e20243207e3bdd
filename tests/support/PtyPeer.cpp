/*
 * Opens a pseudo-terminal, sets it to raw mode, keeps the slave descriptor open and watches the
 * nonblocking master with a socket notifier. readMaster drains the master into received and splits
 * complete lines into lines and onLine. send writes to the master until every byte has gone or a
 * write fails.
 */
#include "support/PtyPeer.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer()
{
    char name[256] = {};
    int slave = -1;
    // If openpty fails, the constructor returns before any notifier is made, so readMaster is
    // never connected.
    if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0)
        return;
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    m_keepSlave = slave;
    m_slavePath = QString::fromLocal8Bit(name);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyPeer::readMaster);
}

PtyPeer::~PtyPeer()
{
    // The notifier is deleted before the master is closed, so it never watches a closed
    // descriptor.
    delete m_notifier;
    if (m_keepSlave >= 0)
        ::close(m_keepSlave);
    if (m_master >= 0)
        ::close(m_master);
}

void PtyPeer::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        // An interrupted write is retried. Any other failure, or a write of zero bytes, silently
        // drops the rest.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

void PtyPeer::readMaster()
{
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            return;
        received.append(buf, n);
        m_partial.append(buf, n);
        qsizetype lf;
        // Each line keeps its '\n', and bytes after the last '\n' wait in m_partial. For example,
        // "ab\ncd" yields "ab\n" and leaves "cd".
        while ((lf = m_partial.indexOf('\n')) >= 0) {
            const QByteArray line = m_partial.left(lf + 1);
            m_partial.remove(0, lf + 1);
            lines.append(line);
            if (onLine)
                onLine(line);
        }
    }
}

#include "moc_PtyPeer.cpp"
