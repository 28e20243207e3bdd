/*
 * Simulates a serial line as a queue of byte chunks. send() starts each chunk where the previous
 * one ends, and takeDue() and nextDueUs() read the front chunk byte by byte.
 */
#include "sim/LineTransmitter.h"

qint64 LineTransmitter::dueUs(const QByteArray &, qint64 startUs, qsizetype index) const
{
    if (m_baud <= 0)
        return startUs;
    // Byte i is due after (i+1)×10 bit times. At 19200 baud, byte 0 is due 10,000,000/19200 = 520
    // us after the start, and byte 1 after 1041 us (integer division).
    return startUs + (static_cast<qint64>(index + 1) * 10'000'000) / m_baud;
}

void LineTransmitter::send(const QByteArray &bytes, qint64 nowUs)
{
    if (bytes.isEmpty())
        return;
    Chunk c;
    c.bytes = bytes;
    c.startUs = qMax(nowUs, m_lineFreeUs);
    // The line stays busy until the last byte of this chunk is due.
    m_lineFreeUs = dueUs(bytes, c.startUs, bytes.size() - 1);
    m_chunks.push_back(std::move(c));
}

QByteArray LineTransmitter::takeDue(qint64 nowUs)
{
    QByteArray out;
    while (!m_chunks.empty()) {
        Chunk &c = m_chunks.front();
        while (c.delivered < c.bytes.size() && dueUs(c.bytes, c.startUs, c.delivered) <= nowUs) {
            out.append(c.bytes.at(c.delivered));
            ++c.delivered;
        }
        // Stops at a partly sent chunk, so later chunks never overtake it.
        if (c.delivered < c.bytes.size())
            break;
        m_chunks.pop_front();
    }
    return out;
}

std::optional<qint64> LineTransmitter::nextDueUs() const
{
    if (m_chunks.empty())
        return std::nullopt;
    const Chunk &c = m_chunks.front();
    return dueUs(c.bytes, c.startUs, c.delivered);
}

void LineTransmitter::clear()
{
    m_chunks.clear();
}
