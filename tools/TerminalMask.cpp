/*
 * Masks the sentence after a sent or received prefix through the traffic log's masking and keeps
 * the prefix; a line with neither prefix is returned as it is.
 */
#include "tools/TerminalMask.h"

#include "link/TrafficLog.h"

QString maskedTerminalLine(const QString &line)
{
    static const QLatin1String kSent("--> $");
    static const QLatin1String kReceived("$");
    qsizetype start = -1;
    if (line.startsWith(kSent))
        start = kSent.size();
    else if (line.startsWith(kReceived))
        start = kReceived.size();
    if (start < 0)
        return line;
    return line.left(start) + TrafficLog::masked(line.mid(start));
}
