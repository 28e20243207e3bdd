/*
 * Turns millisecond durations into rounded-up second or minute texts, and builds the run summary
 * and the progress-bar format from them.
 */
#include "firmware/TransferTimeText.h"

namespace transfertext {

QString duration(qint64 ms)
{
    // Negative values count as 0, and anything else rounds up: 1 ms gives "1 s", 123000 ms gives
    // "2:03 min".
    const qint64 seconds = (qMax<qint64>(0, ms) + 999) / 1000;
    if (seconds < 60)
        return QString::number(seconds) + QStringLiteral(" s");
    return QString::number(seconds / 60) + QLatin1Char(':')
         + QString::number(seconds % 60).rightJustified(2, QLatin1Char('0')) + QStringLiteral(" min");
}

QString summary(int blocks, qint64 durationMs, int baud)
{
    return QString::number(blocks) + (blocks == 1 ? QStringLiteral(" block") : QStringLiteral(" blocks"))
         + QStringLiteral(", about ") + duration(durationMs) + QStringLiteral(" at ") + QString::number(baud)
         + QStringLiteral(" baud");
}

QString progressFormat(std::optional<qint64> remainingMs)
{
    if (!remainingMs || *remainingMs <= 0)
        return QStringLiteral("%p%");
    return QStringLiteral("%p%, ") + duration(*remainingMs) + QStringLiteral(" left");
}

} // namespace transfertext
