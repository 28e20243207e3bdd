#pragma once

#include "firmware/BootloaderLine.h"

#include <QObject>

class BootloaderRun;
class DeviceSession;

// The bootloader runs' view of the device session. The update window's own
// sentences go out framed but without the terminal echo (the run logs them
// in the window), raw frames go out unchanged, and the routing flag is the
// session's BootloaderActive (its friend's access). Once a run is attached, the session's
// bootloader texts and a lost line are handed to it.
class SessionBootloaderLine final : public QObject, public IBootloaderLine
{
    Q_OBJECT

public:
    explicit SessionBootloaderLine(DeviceSession &session, QObject *parent = nullptr);
    ~SessionBootloaderLine() override;

    // The run that receives the notices and the lost line (none: detached).
    void attach(BootloaderRun *run);

    bool isOpen() const override;
    void writeSentence(const QString &body) override;
    void writeRaw(const QByteArray &bytes) override;
    void setBootloaderActive(bool active) override;

private:
    DeviceSession &m_session;
    BootloaderRun *m_run = nullptr;
};
