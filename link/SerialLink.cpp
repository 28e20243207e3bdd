/*
 * Opens a serial port as an IDeviceLine at 19200 baud, 8 data bits, no parity and one stop bit,
 * feeds what it reads through a CaptureFramer and emits each completed text as captured(). An
 * error on an open port that means the device left closes the line and emits lost().
 * describeOpenError() turns a failed open into a message from the Qt error, Qt's text and the
 * facts portaccess::gather() finds. listSerialPorts() and portDisplayName() include the
 * virtualports entries.
 */
#include "link/SerialLink.h"

#include "link/VirtualPorts.h"

#include <QDir>
#include <QFile>
#include <QSerialPortInfo>

namespace {

// Programs known to grab freshly plugged serial adapters.
QStringList runningPortGrabbers()
{
    // Scans the comm name of each numeric /proc entry and reports each listed name once, however
    // many of its processes run.
    QStringList found;
    const QStringList names = {QStringLiteral("ModemManager"), QStringLiteral("brltty")};
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit())
            continue;
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        if (names.contains(name) && !found.contains(name))
            found.append(name);
    }
    return found;
}

} // namespace

QList<PortEntry> listSerialPorts()
{
    QList<PortEntry> ports;
    // System ports come first, then virtual ones; nothing removes duplicates between them.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), info.systemLocation()});
    for (const virtualports::Entry &entry : virtualports::list())
        ports.append({entry.name, entry.systemLocation});
    return ports;
}

SerialLink::SerialLink(QObject *parent) : IDeviceLine(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::readAvailable);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::portError);
}

void SerialLink::portError(QSerialPort::SerialPortError error)
{
    // Only a port that was open can be lost; open failures are reported by
    // open() itself.
    if (!m_port.isOpen())
        return;
    // Only these three errors mean the device is gone; other errors, such as a timeout, leave the
    // line open.
    const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::DeviceNotFoundError
                   || error == QSerialPort::PermissionError;
    if (!gone)
        return;
    const QString reason = m_port.errorString();
    // Closing before emitting keeps the promise that the line is closed when lost() arrives, so a
    // handler may reopen at once. An empty error text gets a fallback reason.
    close();
    emit lost(reason.isEmpty() ? QStringLiteral("the port stopped working") : reason);
}

bool SerialLink::open(const QString &systemLocation, QString *error)
{
    // Closing first drops any earlier port and resets the framer, so open() may be called on an
    // open line to switch location.
    close();
    m_port.setPortName(systemLocation);
    m_port.setBaudRate(QSerialPort::Baud19200);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        if (error)
            *error = describeOpenError(m_port.error(), systemLocation, m_port.errorString());
        return false;
    }
    // A pseudo-terminal refuses the modem-line requests; that is no failure.
    m_port.setDataTerminalReady(false);
    m_port.setRequestToSend(false);
    // Clears any error the modem-line requests left, so it does not linger in error() for later
    // checks.
    m_port.clearError();
    // A partial line from an earlier session must not become the start of this one's first
    // sentence.
    m_framer.reset();
    return true;
}

void SerialLink::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_framer.reset();
}

void SerialLink::write(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return;
    m_port.write(bytes);
    // Out now, not when the event loop next looks: the sentence's time on
    // the line starts here, before whatever the caller does next.
    m_port.flush();
}

void SerialLink::readAvailable()
{
    // readAll() takes whatever has arrived; a partial sentence stays in the framer until its LF
    // comes.
    const QStringList texts = m_framer.feed(m_port.readAll());
    for (const QString &text : texts)
        emit captured(text);
}

QString SerialLink::portDisplayName(const QString &systemLocation)
{
    // A virtual port's own name wins; otherwise "/dev/ttyUSB0" shows as "ttyUSB0", and any other
    // path shows as given.
    const QString virtualName = virtualports::nameOf(systemLocation);
    if (!virtualName.isEmpty())
        return virtualName;
    return systemLocation.startsWith(QLatin1String("/dev/")) ? systemLocation.mid(5) : systemLocation;
}

QString SerialLink::describeOpenError(QSerialPort::SerialPortError error, const QString &systemLocation,
                                      const QString &systemText)
{
    // Gathers the facts at the moment of failure and leaves the wording to the overload that takes
    // them; that overload's only system access is the running-program scan.
    return describeOpenError(error, systemLocation, systemText, portDisplayName(systemLocation),
                             portaccess::gather(systemLocation));
}

QString SerialLink::describeOpenError(QSerialPort::SerialPortError error, const QString &systemLocation,
                                      const QString &systemText, const QString &portName,
                                      const portaccess::Facts &facts)
{
    const QString &port = portName;
    // A missing device file wins over whatever error Qt reports.
    if (!facts.present || error == QSerialPort::DeviceNotFoundError)
        return QStringLiteral("The port %1 could not be opened: the device is gone.\r\n"
                              "Check that the cable is plugged in, then choose the port again.")
            .arg(port);
    if (error == QSerialPort::PermissionError) {
        // Qt reports a port that another program holds (its lock file, or
        // the terminal's exclusive mode) as a permission error too: only a
        // device file this user may not open is a missing permission.
        if (!facts.accessible) {
            // Suggests joining the group only when gather() found that this would grant access;
            // otherwise the user is sent to the administrator.
            if (facts.groupGrantsAccess)
                return QStringLiteral("The port %1 could not be opened: permission denied.\r\n"
                                      "Your user must be a member of the group \"%2\" that owns %3 "
                                      "(for example: sudo usermod -aG %2 $USER), and you must log in again "
                                      "after being added.")
                    .arg(port, facts.group, systemLocation);
            return QStringLiteral("The port %1 could not be opened: permission denied.\r\n"
                                  "Your user may not read and write %2; ask the administrator of this computer "
                                  "for access to it.")
                .arg(port, systemLocation);
        }
        // With the device file accessible and no lock holder known, Qt's text about creating the
        // lock file means the lock folder cannot be written, so the first lock folder is named.
        if (facts.lockPid == 0 && systemText.contains(QLatin1String("creating lock file")))
            return QStringLiteral("The port %1 could not be opened: its lock file cannot be created (%2).\r\n"
                                  "Your user must be allowed to write to %3.")
                .arg(port, systemText, portaccess::lockFolders().constFirst());
        QString holder;
        if (facts.lockPid > 0)
            holder = facts.lockProgram.isEmpty()
                       ? QStringLiteral(" (process %1)").arg(facts.lockPid)
                       : QStringLiteral(" (%1, process %2)").arg(facts.lockProgram).arg(facts.lockPid);
        QString text = QStringLiteral("The port %1 could not be opened: it is in use by another program%2.\r\n"
                                      "Close that program, or disconnect it from the port, then try again.")
                           .arg(port, holder);
        // The running-program scan is done only when no lock names a process, since a known holder
        // already explains the failure.
        const QStringList grabbers = facts.lockPid > 0 ? QStringList() : runningPortGrabbers();
        if (!grabbers.isEmpty())
            text += QStringLiteral("\r\nRunning now: %1, which may hold serial ports; stop or reconfigure it.")
                        .arg(grabbers.join(QStringLiteral(", ")));
        return text;
    }
    // Any other error is reported as a busy port, with Qt's own text and any running programs from
    // the scan.
    QString text = QStringLiteral("The port %1 could not be opened: it is busy (%2).\r\n"
                                  "Another program holds it; close that program and try again.")
                       .arg(port, systemText);
    const QStringList grabbers = runningPortGrabbers();
    if (!grabbers.isEmpty())
        text += QStringLiteral("\r\nRunning now: %1, which may hold serial ports; stop or reconfigure it.")
                    .arg(grabbers.join(QStringLiteral(", ")));
    return text;
}

#include "moc_SerialLink.cpp"
#include "moc_DeviceLine.cpp"
