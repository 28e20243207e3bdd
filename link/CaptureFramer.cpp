/*
 * Keeps the framing state between feed() calls, so a sentence split across reads completes on the
 * read that brings its LF, and bytes before a '$' are dropped. Example: "x$AB*03\r\n" yields
 * "AB*03\r".
 */
#include "link/CaptureFramer.h"

#include "link/Cp1252.h"

QStringList CaptureFramer::feed(const QByteArray &bytes)
{
    QStringList texts;
    for (char c : bytes) {
        if (!m_collecting) {
            if (c == '$') {
                m_collecting = true;
                m_buffer.clear();
            }
            continue;
        }
        if (c == '\n') {
            texts.append(cp1252::decode(m_buffer));
            m_buffer.clear();
            m_collecting = false;
            continue;
        }
        m_buffer.append(c == '\0' ? ' ' : c);
        if (m_buffer.size() > kMaxLength)
            m_buffer.remove(0, m_buffer.size() - kMaxLength);
    }
    return texts;
}

void CaptureFramer::reset()
{
    m_collecting = false;
    m_buffer.clear();
}
