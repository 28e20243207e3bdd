#pragma once

// The exchanges a device session runs, each started by one call of the
// session and ended by one result.
enum class ExchangeKind {
    None,
    Connect,           // the handshake and the read-out after it
    ReadOut,           // "Read-out Device"
    HistoryRead,       // "Read History"
    Write,             // "Save to Device" with its read-back
    CommandList,       // "Track =>"
    MothershipRead,    // the mothership window's queries
    MothershipWrite,   // "Save and Close" of the mothership window
    AdminEntry,        // "Update": PKVX,VEND,X and PKVX,SET,ADM, until the update ends
    MapProgramming,    // "Program Map" and its verification
    MapVerification,   // a map verification of its own
    TrackDownload,     // "Download" of the GPS track
    TrackDelete,       // "Delete" of the GPS track
    FactoryReset,      // "Factory Reset"
    DeviceInfo,        // "Device Info": the device restarts and greets
    Update,            // "Start Update": the update file into the bootloader
    Configuration,     // "Config Korvex": the production record into the bootloader
    ReadConfiguration, // "Read Config": the device restarts and greets
};
