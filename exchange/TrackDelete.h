#pragma once

// Deletes the GPS log in the device ("Delete"): the session sets its
// TrackDeleteFlag, then sends the command. The device's plain
// acknowledgement arrives as an unsolicited answer; while the delete is
// pending it shows "No Data". There is no timeout: a later acknowledgement
// still counts.
class TrackDelete
{
public:
    static constexpr char kCommand[] = "PKVX,SET,TRACK,0";
};
