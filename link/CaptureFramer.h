#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Receive framing: hunt for '$', collect up to LF, deliver everything in
// between (the '*', the checksum and the CR included) as one captured text.
// A '$' inside a line is an ordinary character; a byte 0 becomes a space;
// only the last 999 characters of an over-long line are kept.
class CaptureFramer
{
public:
    static constexpr qsizetype kMaxLength = 999;

    // Feeds received bytes; returns the captured texts completed by them,
    // in arrival order.
    QStringList feed(const QByteArray &bytes);

    // Forgets a partly received line (the port was closed).
    void reset();

private:
    bool m_collecting = false;
    QByteArray m_buffer;
};
