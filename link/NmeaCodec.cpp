/*
 * Outgoing bodies are encoded to wire bytes first and the checksum is taken over those bytes;
 * checksumMatches() re-encodes a captured body the same way, so both directions hash the bytes
 * that travel.
 */
#include "link/NmeaCodec.h"

#include "link/Cp1252.h"

namespace nmea {

quint8 checksum(const QByteArray &wireBody)
{
    quint8 sum = 0;
    for (char c : wireBody)
        sum ^= static_cast<quint8>(c);
    return sum;
}

QString checksumText(quint8 sum)
{
    return QStringLiteral("%1").arg(sum, 2, 16, QLatin1Char('0')).toUpper();
}

QByteArray frameWithoutLineEnd(const QString &body)
{
    const QByteArray wire = cp1252::encode(body);
    QByteArray line;
    // Room for the '$', the '*', the two hex digits and the CR LF that frame() appends.
    line.reserve(wire.size() + 6);
    line.append('$').append(wire).append('*').append(checksumText(checksum(wire)).toLatin1());
    return line;
}

QByteArray frame(const QString &body)
{
    return frameWithoutLineEnd(body).append("\r\n");
}

QString framedText(const QString &body)
{
    return cp1252::decode(frameWithoutLineEnd(body));
}

QString withChecksum(const QString &body)
{
    return framedText(body).mid(1);
}

namespace {

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

} // namespace

bool checksumMatches(QStringView captured)
{
    QStringView text = captured;
    if (text.endsWith(u'\r'))
        text.chop(1);
    // After an optional trailing CR the text must end in '*' and two hex digits of either case.
    // For "AB*03\r" the body is "AB", and 0x41 XOR 0x42 = 0x03, so it matches.
    if (text.size() < 3 || text[text.size() - 3] != u'*')
        return false;
    const int high = hexDigit(text[text.size() - 2]);
    const int low = hexDigit(text[text.size() - 1]);
    if (high < 0 || low < 0)
        return false;
    const int received = high * 16 + low;
    const QStringView body = text.left(text.size() - 3);
    return received == checksum(cp1252::encode(body.toString()));
}

} // namespace nmea
