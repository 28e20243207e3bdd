#pragma once

#include <QString>

class ITrackLine;
struct UnsolicitedAnswer;

// Deletes the GPS log in the device ("Delete"). The device's plain
// acknowledgement arrives as an unsolicited answer; while the delete is
// pending it shows "No Data". There is no timeout: a later acknowledgement
// still counts.
class TrackDelete
{
public:
    static constexpr char kCommand[] = "PKVX,SET,TRACK,0";

    // Sets the flag, then sends the command (the acknowledgement can be
    // handled inside the send). The window hides "No Data" first.
    void begin(ITrackLine &line);

    // The track-delete flag, as parseUnsolicited() takes it.
    bool pending() const { return m_pending; }

    // True (and the flag cleared) when `answer` acknowledges the delete:
    // show "No Data".
    bool takeAnswer(const UnsolicitedAnswer &answer);

private:
    bool m_pending = false;
};
