#pragma once

// How a bootloader run ended.
enum class RunOutcome {
    UpdateConfirmed,    // the device said "Restarting" after the last block
    UpdateUnconfirmed,  // all sent, the device did not confirm in time
    RestartedEarly,     // "Restarting" before the last block (a brown-out, a watchdog)
    Stalled,            // the bootloader stopped answering in the middle of the transfer
    ConfigSent,         // the production record went out
    Cancelled,          // the bootloader reported an error
    NoBootloaderAnswer, // no "Initialized" in time
    LineLost,           // the serial line went away
};
