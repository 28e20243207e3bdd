#pragma once

// Groups of controls that exist only when the device answers their query.
enum class OptionalGroup {
    Satellite,   // GroupBox_Satellite
    SatInterval, // GroupBox_Sat_Hali
    Thuraya,     // GroupBox_Thuraya
    Msg27,       // CheckBox_Msg27
    MarPin,      // GroupBox_MarPin
};
