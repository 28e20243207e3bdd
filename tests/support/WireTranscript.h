#pragma once

// Both directions of the line between the tool and the device in wire
// order, one line of text per sentence or frame:
//   "--> " + a sentence the tool wrote, "$" to its checksum (the CR LF that
//            ends it is left off)
//   "--> raw " + a write that is no sentence (a raw frame of the bootloader
//            transfer) as hex; one longer than kWholeFrameBytes as its first
//            16 bytes in hex, its length and its CRC-32
//   "<-- " + a line the device sent, its CR LF left off
// A byte outside printable ASCII in a device line shows as \xNN, so every
// byte that changes shows.

#include "firmware/CRC.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class WireTranscript
{
public:
    static constexpr qsizetype kWholeFrameBytes = 64;

    // One write of the tool.
    void sent(const QByteArray &bytes)
    {
        if (isSentence(bytes)) {
            m_lines << QStringLiteral("--> ") + QString::fromLatin1(bytes.chopped(2));
            return;
        }
        if (bytes.size() <= kWholeFrameBytes) {
            m_lines << QStringLiteral("--> raw ") + QString::fromLatin1(bytes.toHex().toUpper());
            return;
        }
        m_lines << QStringLiteral("--> raw %1... (%2 bytes, CRC-32 %3)")
                       .arg(QString::fromLatin1(bytes.first(16).toHex().toUpper()))
                       .arg(bytes.size())
                       .arg(crc::crc32Text(crc::crc32(bytes)));
    }

    // Bytes from the device, as they arrive; a line counts once its LF is in.
    void received(const QByteArray &bytes)
    {
        m_partial += bytes;
        qsizetype lf;
        while ((lf = m_partial.indexOf('\n')) >= 0) {
            QByteArray line = m_partial.first(lf + 1);
            m_partial.remove(0, lf + 1);
            if (line.endsWith("\r\n"))
                line.chop(2);
            m_lines << QStringLiteral("<-- ") + shown(line);
        }
    }

    // The transcript; a device line still without its LF comes last.
    QStringList lines() const
    {
        QStringList out = m_lines;
        if (!m_partial.isEmpty())
            out << QStringLiteral("<-- (no line end) ") + shown(m_partial);
        return out;
    }

    void clear()
    {
        m_lines.clear();
        m_partial.clear();
    }

private:
    static bool printable(char c) { return c >= 0x20 && c <= 0x7E; }

    // "$", printable ASCII, CR LF: a sentence.
    static bool isSentence(const QByteArray &bytes)
    {
        if (bytes.size() < 3 || !bytes.startsWith('$') || !bytes.endsWith("\r\n"))
            return false;
        for (qsizetype i = 0; i < bytes.size() - 2; ++i)
            if (!printable(bytes[i]))
                return false;
        return true;
    }

    static QString shown(const QByteArray &bytes)
    {
        QString out;
        for (char c : bytes) {
            if (printable(c) && c != '\\')
                out += QLatin1Char(c);
            else
                out +=
                    QStringLiteral("\\x") + QString::number(uchar(c), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        }
        return out;
    }

    QStringList m_lines;
    QByteArray m_partial;
};
