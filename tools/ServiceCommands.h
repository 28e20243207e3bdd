#pragma once

#include <QString>

// The single service commands of the main window: factory reset and the
// "Help" box.
namespace servicecommands {

// Restores the device's factory configuration (no answer is awaited).
inline constexpr const char *kFactoryCommand = "PKVX,SET,FACTORY";

inline constexpr const char *kFactoryCaption = "Factory Reset";
// Asked before the factory reset is sent (Yes/No).
inline constexpr const char *kFactoryQuestion =
    "Reset the device to its factory configuration? Its settings will be lost.";

// The lines of the "Help" box, joined by CR LF: the program title, the
// device's firmware version as last read (empty before any read-out), the
// Qt version, the working folder (where the region data is read and the
// user settings are kept) and the coastline source.
QString helpText(const QString &programTitle, const QString &firmwareVersion, const QString &qtVersion,
                 const QString &workingFolder);

} // namespace servicecommands
