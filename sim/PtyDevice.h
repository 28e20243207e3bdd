#pragma once

#include "link/VirtualPorts.h"
#include "sim/SimDevice.h"
#include "sim/SimOptions.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

// The simulated device on a real pseudo-terminal, driven by real time on
// the event loop it lives in. A program opens slavePath() as its serial
// port (QSerialPort works on it), in the same process or another one.
class PtyDevice : public QObject
{
    Q_OBJECT
public:
    explicit PtyDevice(SimOptions options = {}, QObject *parent = nullptr);
    ~PtyDevice() override;

    // Opens the pseudo-terminal in raw mode and, with a state file in the
    // options, loads the device's state from it (and keeps it there).
    bool start();
    QString slavePath() const { return m_slavePath; }
    QString errorString() const { return m_error; }

    SimDevice &device() { return m_device; }

    // Links the terminal into the virtual ports folder as `name`; the link
    // is removed by unpublish() or when this object goes.
    QString publish(const QString &name, const QString &dir = virtualports::folder());
    void unpublish();

private:
    void onReadable();
    void onWritable();
    void pollForClient();
    void pump();
    void writePending();
    void scheduleWake();
    qint64 elapsedUs() const { return m_elapsed.nsecsElapsed() / 1000; }

    SimDevice m_device;
    int m_master = -1;
    QString m_slavePath;
    QString m_error;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QTimer m_wake;     // where no timer file descriptor is to be had
    int m_wakeFd = -1; // a timer with microsecond resolution
    QSocketNotifier *m_wakeNotifier = nullptr;
    QTimer m_clientPoll;
    int m_quickPollsLeft = 0;
    QElapsedTimer m_elapsed;
    QByteArray m_pending;
    // Whether a program has the terminal open: unknown until it first
    // writes or first closes (the terminal cannot tell before).
    enum class Client { Unknown, Present, Gone } m_client = Client::Unknown;
    QString m_linkName;
    QString m_linkDir;
};
