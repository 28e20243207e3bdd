#pragma once

// Small helpers for driving a simulated device by hand. Framing and
// splitting are written out here, not taken from the tool, so that a fault
// in either shows up.

#include "sim/SimDevice.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace simtest {

inline quint8 xorOf(const QByteArray &bytes)
{
    quint8 x = 0;
    for (char c : bytes)
        x ^= static_cast<quint8>(c);
    return x;
}

inline QByteArray hex2(quint8 v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(2, '0');
}

// "$" + body + "*" + hh + CR LF.
inline QByteArray line(const QString &body)
{
    const QByteArray b = body.toLatin1();
    return '$' + b + '*' + hex2(xorOf(b)) + "\r\n";
}

// The device's output as the tool captures it: everything after '$' up to
// the LF, with "*hh" and CR kept.
inline QStringList captured(const QByteArray &output)
{
    QStringList texts;
    qsizetype pos = 0;
    while ((pos = output.indexOf('$', pos)) >= 0) {
        const qsizetype lf = output.indexOf('\n', pos);
        if (lf < 0)
            break;
        texts.append(QString::fromLatin1(output.mid(pos + 1, lf - pos - 1)));
        pos = lf + 1;
    }
    return texts;
}

// True when a captured text ends in "*hh" CR and hh is its body's checksum.
inline bool checksumOk(const QString &text)
{
    if (text.size() < 4 || !text.endsWith(QLatin1Char('\r')) || text.at(text.size() - 4) != QLatin1Char('*'))
        return false;
    const QByteArray body = text.left(text.size() - 4).toLatin1();
    return text.mid(text.size() - 3, 2).toLatin1() == hex2(xorOf(body));
}

// The body of a captured text.
inline QString bodyOf(const QString &text)
{
    return text.left(text.size() - 4);
}

inline SimOptions quickOptions()
{
    SimOptions o;
    o.lineRate = 0;
    o.clockStart = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    return o;
}

// Sends one sentence, lets `ms` pass and returns the captured answers.
inline QStringList ask(SimDevice &device, const QString &body, int ms = 50)
{
    device.receive(line(body));
    device.advance(ms);
    return captured(device.takeOutput());
}

inline QStringList askBodies(SimDevice &device, const QString &body, int ms = 50)
{
    QStringList out;
    for (const QString &t : ask(device, body, ms))
        out.append(bodyOf(t));
    return out;
}

} // namespace simtest
