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

} // namespace nmea
