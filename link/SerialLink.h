#pragma once

#include "link/CaptureFramer.h"
#include "link/DeviceLine.h"
#include "link/PortAccess.h"

#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>

// One entry of the port list.
struct PortEntry
{
    QString name;           // ttyUSB0, ttyS0, or a virtual port's name
    QString systemLocation; // what is opened
};

// The PC's serial ports followed by the virtual ports.
QList<PortEntry> listSerialPorts();

// The one serial line to the device: 19200 baud, 8N1, no flow control,
// DTR and RTS off. Every complete sentence is delivered as a captured text
// on the thread that owns this object, in arrival order. A port that breaks
// while open (adapter pulled, device gone) is closed and reported as lost.
class SerialLink : public IDeviceLine
{
    Q_OBJECT

public:
    explicit SerialLink(QObject *parent = nullptr);

    // Opens `systemLocation`; on failure `error` says why, in words a user
    // can act on.
    bool open(const QString &systemLocation, QString *error = nullptr) override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }

    // Writes the bytes; does nothing on a closed port.
    void write(const QByteArray &bytes) override;

    // A readable reason for a failed open of `systemLocation`, with what the
    // system tells about the port now.
    static QString describeOpenError(QSerialPort::SerialPortError error, const QString &systemLocation,
                                     const QString &systemText);
    // The same from what is known: `portName` is how the port list shows
    // the port, `facts` what the system told about it.
    static QString describeOpenError(QSerialPort::SerialPortError error, const QString &systemLocation,
                                     const QString &systemText, const QString &portName,
                                     const portaccess::Facts &facts);
    // How the port list shows the port at `systemLocation`: a virtual port
    // by its name (KORVEX-SIM), another by its device name (ttyUSB0).
    static QString portDisplayName(const QString &systemLocation);

private:
    void readAvailable();
    void portError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    CaptureFramer m_framer;
};
