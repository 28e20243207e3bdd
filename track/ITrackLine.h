#pragma once

#include <QString>

// What the track download and the track delete need from the session that
// owns the serial line.
class ITrackLine
{
public:
    virtual ~ITrackLine() = default;

    // Frames and sends one sentence (SendNMEA). May let the event loop run,
    // so an answer can be handled before this returns.
    virtual void sendNMEA(const QString &body) = 0;
};
