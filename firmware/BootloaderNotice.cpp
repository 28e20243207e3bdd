#include "firmware/BootloaderNotice.h"

#include "link/NmeaCodec.h"

QString noticePrefix(const BootloaderNoticeRow &row)
{
    const QString body = QString::fromLatin1(row.body);
    return row.withChecksum ? nmea::withChecksum(body) : body;
}

BootloaderNotice recogniseNotice(const QString &captured)
{
    // The prefixes differ within "PKVX,BOO,", so at most one matches.
    for (const BootloaderNoticeRow &row : kBootloaderNotices) {
        if (captured.startsWith(noticePrefix(row)))
            return row.notice;
    }
    return BootloaderNotice::None;
}
