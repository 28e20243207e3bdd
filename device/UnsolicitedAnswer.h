#pragma once

#include "device/ChannelTable.h"

#include <QString>

#include <optional>

// The few answers that arrive while no exchange waits for them (statuses 0,
// 2, 3, 4 and 38 and above): a FREQ report, the acknowledgement of a track
// delete, and the mothership MMSIs.
struct UnsolicitedAnswer
{
    struct Channels
    {
        ChannelChoice channel1; // ComboBox_Freq1, Label_Freq1
        ChannelChoice channel2; // ComboBox_Freq2, Label_Freq2
    };
    // FREQ at 9..12: choose both channels (no history rows, no AIS-SART
    // letter); enable SpeedButton_Freq1/2 and release both.
    std::optional<Channels> frequency;

    // ACK at 9..11 while the track-delete flag was set: clear the flag and
    // show Label_TrackData ("No Data").
    bool trackDeleted = false;

    struct Mothership
    {
        int slot = 0; // 0..7
        QString mmsi; // the nine characters, or empty when they are no number
    };
    // "NSHID,0<n>," at 9..17 (n 0..7): mothership MMSI n from 18.
    std::optional<Mothership> mothership;
};

UnsolicitedAnswer parseUnsolicited(const QString &captured, bool trackDeleteFlag);
