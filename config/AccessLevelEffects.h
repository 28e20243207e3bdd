#pragma once

#include "config/AccessLevel.h"

#include <QString>
#include <QStringList>

#include <optional>

// What each access level changes in the windows, as data: the password
// window applies it and nothing else decides it.
struct TAccessEffects
{
    std::optional<bool> adminMode;       // AdminMode
    std::optional<bool> serviceMode;     // ServiceMode
    std::optional<bool> hideTransmitted; // HideTransmitted of the terminal window
    bool enableShapeDebug = false;       // the terminal click area Shape_Debug
    QStringList showTabs;                // main window tab pages (object names)
    QStringList hideTabs;
    QStringList showControls;       // object names of controls to show
    QStringList oneSecondLists;     // interval lists that gain "1 sec" (once)
    std::optional<QString> adminId; // Edit_AdminID and AdminID
};

// The administrator ID of service programming in the device's history.
inline constexpr const char *kServiceAdminId = "SERVICE";

// The effects of a level. Levels only add up: the window applies each
// effect on top of what earlier codes did.
const TAccessEffects &accessEffects(AccessLevel level);

// The interval list items after the service level: "1 sec" (interval 1
// second, position 11) appended when it is not there yet.
QStringList withOneSecondItem(const QStringList &items);
