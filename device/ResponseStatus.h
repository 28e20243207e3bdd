#pragma once

#include <QtGlobal>

// What the current exchange step waits for, or what happened. The values are
// those the whole tool agrees on; 8, 10, 14 and 36 are unused.
namespace rs {

enum : quint8 {
    Start = 0,     // the step's first tick sends its command
    Handshake = 1, // connect: waiting for any sentence from the device
    Answered = 2,  // the next tick advances
    ConnectFailed = 3,
    OpenMapEditor = 4,
    WaitSSD = 5,
    WaitVSD = 6,
    WaitMMSI = 7,
    WaitFreq = 9,
    WaitADM = 11,
    WaitCS = 12,
    WaitHFPWR = 13,
    WaitTamper = 15,
    WaitProx = 16,
    WaitSecure = 17,
    WaitRR = 18,
    WaitGeof = 19,
    WaitDevice = 20,
    WaitBooDev = 21,
    WaitDSC = 22,
    WaitBTM = 23,
    WaitMsg27 = 24,
    WaitMarPin = 25,
    WaitMapAck = 26,
    WaitGpsTp = 27,
    WaitAck = 28,
    WaitTrack = 29,
    WaitRef = 30,
    WaitTPG = 31,
    WaitMCS = 32,
    WaitAccu = 33,
    WaitSatSetup = 34,
    WaitSatExpand = 35,
    WaitSatNumber = 37,
    Finished = 38,
};

} // namespace rs
