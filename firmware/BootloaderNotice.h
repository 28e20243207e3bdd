#pragma once

#include <QString>

#include <array>

// The bootloader's notices, recognised by how the captured text begins.
// Three of them are only taken with their own checksum right after the
// body ("PKVX,BOO,Next*hh"), which a longer or corrupted text lacks.
enum class BootloaderNotice {
    None,
    Initialized, // the bootloader is ready
    Error,       // the data is corrupted; the run is cancelled
    Next,        // block accepted, send the next
    Repeat,      // send the same block again
    Restarting,  // the update is complete and the device restarts
};

struct BootloaderNoticeRow
{
    BootloaderNotice notice;
    const char *body;
    bool withChecksum; // the text must go on with "*" and the body's checksum
};

// In the order they are tested.
inline constexpr std::array<BootloaderNoticeRow, 5> kBootloaderNotices = {{
    {BootloaderNotice::Initialized, "PKVX,BOO,Initialized", true},
    {BootloaderNotice::Error, "PKVX,BOO,Error", false},
    {BootloaderNotice::Next, "PKVX,BOO,Next", true},
    {BootloaderNotice::Repeat, "PKVX,BOO,Repeat", false},
    {BootloaderNotice::Restarting, "PKVX,BOO,Restarting", true},
}};

// What a text begins with to count as `row`'s notice.
QString noticePrefix(const BootloaderNoticeRow &row);

BootloaderNotice recogniseNotice(const QString &captured);
