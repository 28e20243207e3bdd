#pragma once

#include <QtGlobal>

// Where one captured text goes. Exactly one receiver sees each sentence.
enum class CaptureReceiver {
    Bootloader,   // the update window owns the line
    Dispatcher,   // the sequencer waits for a response
    SecondParser, // unsolicited answers
};

// Statuses 1 and 5..37 wait for a response; everything else (0, 2, 3, 4,
// 38 and above) leaves the sentence to the second parser.
CaptureReceiver routeCapture(bool bootloaderActive, quint8 responseStatus);
