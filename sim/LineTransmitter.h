#pragma once

#include <QByteArray>

#include <deque>
#include <optional>

// The device's serial transmitter: bytes leave one after the other at the
// line rate (10 bits per byte: start, 8 data, stop). Rate 0 sends at once.
// Times are in microseconds of the device's clock.
class LineTransmitter
{
public:
    void setLineRate(int baud) { m_baud = baud; }
    int lineRate() const { return m_baud; }

    // Queues bytes behind those already on the line.
    void send(const QByteArray &bytes, qint64 nowUs);

    // The bytes whose last bit has left the line by `nowUs`.
    QByteArray takeDue(qint64 nowUs);

    // When the next queued byte will have left, if any is queued.
    std::optional<qint64> nextDueUs() const;

    bool isEmpty() const { return m_chunks.empty(); }
    void clear();

private:
    qint64 dueUs(const QByteArray &bytes, qint64 startUs, qsizetype index) const;

    struct Chunk
    {
        QByteArray bytes;
        qint64 startUs = 0;
        qsizetype delivered = 0;
    };
    std::deque<Chunk> m_chunks;
    qint64 m_lineFreeUs = 0;
    int m_baud = 19200;
};
