#pragma once

#include <QByteArray>
#include <QString>

// What a bootloader run needs from the serial line. The session that owns
// the port implements it; tests put a simulated device behind it.
class IBootloaderLine
{
public:
    virtual ~IBootloaderLine() = default;

    virtual bool isOpen() const = 0;

    // Frames "$" + body + "*" + hh + CR LF and writes it in one write.
    // Writing to a closed line does nothing.
    virtual void writeSentence(const QString &body) = 0;

    // Writes the bytes unchanged: no framing, no line end.
    virtual void writeRaw(const QByteArray &bytes) = 0;

    // BootloaderActive: while set, every captured text goes to the run
    // (BootloaderRun::evaluateNotice) and nowhere else.
    virtual void setBootloaderActive(bool active) = 0;
};
