#pragma once

#include "link/CaptureFramer.h"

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
// on the thread that owns this object, in arrival order.
class SerialLink : public QObject
{
    Q_OBJECT

public:
    explicit SerialLink(QObject *parent = nullptr);

    // Opens `systemLocation`; on failure `error` says why, in words a user
    // can act on.
    bool open(const QString &systemLocation, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_port.isOpen(); }

    // Writes the bytes; does nothing on a closed port.
    void write(const QByteArray &bytes);

    // A readable reason for a failed open of `systemLocation`.
    static QString describeOpenError(QSerialPort::SerialPortError error, const QString &systemLocation,
                                     const QString &systemText);

signals:
    void captured(const QString &text);

private:
    void readAvailable();

    QSerialPort m_port;
    CaptureFramer m_framer;
};
