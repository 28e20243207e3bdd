#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// What the main window does with the terminal window, which the program's
// start hands in: it shows the device traffic, shows keys in clear at the
// service level and the sentences sent when the access level says so.
struct TerminalLinks
{
    QPointer<QWidget> window; // shown by Shape_Debug, hidden when the main window closes
    std::function<void(const QString &line)> received;
    std::function<void(const QString &line)> transmitted;
    std::function<void(bool shown)> keysShown;
    std::function<void(bool shown)> transmittedShown;
};
