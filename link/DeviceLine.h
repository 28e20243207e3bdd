#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The line to the device as the session sees it: opened by location,
// written in bytes, and delivering every complete incoming sentence as a
// captured text (everything after '$' up to the LF) in arrival order. The
// serial port is one such line; tests use others.
class IDeviceLine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~IDeviceLine() override = default;

    // Opens `location`; on failure `error` says why, in words a user can act on.
    virtual bool open(const QString &location, QString *error = nullptr) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes the bytes; does nothing on a closed line.
    virtual void write(const QByteArray &bytes) = 0;

signals:
    void captured(const QString &text);
    // The open line broke: the adapter was pulled or the device vanished.
    // The line is closed when this is emitted.
    void lost(const QString &reason);
};
