/*
 * Tracks one pending log delete: begin() raises the flag before sending, and takeAnswer() lowers
 * it on the matching acknowledgement.
 */
#include "track/TrackDelete.h"

#include "device/UnsolicitedAnswer.h"
#include "track/ITrackLine.h"

void TrackDelete::begin(ITrackLine &line)
{
    m_pending = true;
    line.sendNMEA(QString::fromLatin1(kCommand));
}

bool TrackDelete::takeAnswer(const UnsolicitedAnswer &answer)
{
    if (!m_pending || !answer.trackDeleted)
        return false;
    m_pending = false;
    return true;
}
