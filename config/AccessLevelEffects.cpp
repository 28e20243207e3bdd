/*
 * Maps each access level to a fixed set of window effects: tabs to show or hide, controls to show,
 * the names in oneSecondLists, the admin identity and the debug and display switches. Each set is
 * built once and handed out by reference. withOneSecondItem() makes sure a given item list holds
 * one particular entry of the interval list.
 */
#include "config/AccessLevelEffects.h"

#include "device/FixedLists.h"

namespace {

TAccessEffects serviceEffects()
{
    TAccessEffects e;
    e.serviceMode = true;
    e.adminMode = true;
    e.showTabs = {QStringLiteral("TabSheet_Admin"), QStringLiteral("TabSheet_History")};
    e.adminId = QString::fromLatin1(kServiceAdminId);
    e.enableShapeDebug = true;
    e.hideTransmitted = false;
    e.showControls = {QStringLiteral("BitBtn_Factory"), QStringLiteral("Label_AkkuCap"),
                      QStringLiteral("GroupBox_DeviceType"), QStringLiteral("GroupBox_Safe"),
                      QStringLiteral("Button_SetTrack")};
    e.oneSecondLists = {QStringLiteral("ComboBox_RepR_T"), QStringLiteral("ComboBox_ProxTime"),
                        QStringLiteral("ComboBox_RR_PA")};
    return e;
}

TAccessEffects traceEffects()
{
    TAccessEffects e;
    e.enableShapeDebug = true;
    e.hideTransmitted = false;
    return e;
}

TAccessEffects lockEffects()
{
    TAccessEffects e;
    e.hideTabs = {QStringLiteral("TabSheet_Admin"), QStringLiteral("TabSheet_Map"),
                  QStringLiteral("TabSheet_SetupMap")};
    e.adminMode = false;
    return e;
}

} // namespace

const TAccessEffects &accessEffects(AccessLevel level)
{
    // These are function-local statics, built on the first call only, so the returned reference
    // stays valid for the life of the program.
    static const TAccessEffects service = serviceEffects();
    static const TAccessEffects trace = traceEffects();
    static const TAccessEffects lock = lockEffects();
    switch (level) {
    case AccessLevel::Service:
        return service;
    case AccessLevel::Trace:
        return trace;
    case AccessLevel::Lock:
        return lock;
    }
    // Reached only by a value outside the three enumerators, which then gets the lock effects.
    return lock;
}

QStringList withOneSecondItem(const QStringList &items)
{
    // The entry comes from the interval list at index kIntervalItemsService - 1. A list that
    // already holds it is returned unchanged; otherwise it is added once at the end.
    const QString oneSecond = intervalList().itemAt(kIntervalItemsService - 1);
    if (items.contains(oneSecond))
        return items;
    return items + QStringList{oneSecond};
}
