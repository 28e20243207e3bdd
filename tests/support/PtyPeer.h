#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>

// A scripted peer on the master side of a pseudo-terminal. The tool opens
// the slave side as if it were a serial port.
class PtyPeer : public QObject
{
    Q_OBJECT

public:
    PtyPeer();
    ~PtyPeer() override;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    void send(const QByteArray &bytes);

    // Everything received so far, and each complete line (CR LF kept).
    QByteArray received;
    QList<QByteArray> lines;

    // Called for every complete line received.
    std::function<void(const QByteArray &line)> onLine;

private:
    void readMaster();

    int m_master = -1;
    int m_keepSlave = -1; // keeps the master readable while the tool reopens
    QString m_slavePath;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_partial;
};
