/*
 * The bootloader flag wins over any status; only when it is off does the response status choose
 * between dispatcher and second parser.
 */
#include "link/CaptureRouting.h"

CaptureReceiver routeCapture(bool bootloaderActive, quint8 responseStatus)
{
    if (bootloaderActive)
        return CaptureReceiver::Bootloader;
    if (responseStatus == 1 || (responseStatus >= 5 && responseStatus <= 37))
        return CaptureReceiver::Dispatcher;
    return CaptureReceiver::SecondParser;
}
