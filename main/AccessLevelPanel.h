#pragma once

#include "session/DeviceSession.h"
#include "config/AccessLevel.h"
#include "main/AccessLevelWidgets.h"

#include <QObject>

#include <array>
#include <functional>

class ClickArea;
class TFormMain;

// The main window's side of the password window: Shape_PassWord opens it,
// and the level it reports changes the window's flags, tabs, controls and
// lists as the level's effects say (AccessLevelEffects). The widgets each
// level changes are found once, when the panel is made; a level that names
// a widget the window does not have stops a debug build there.
class AccessLevelPanel : public QObject
{
    Q_OBJECT

public:
    // `passwordArea` (Shape_PassWord) opens the password window; the service
    // and trace levels enable `terminalArea` (Shape_Debug).
    AccessLevelPanel(TFormMain &form, ClickArea &passwordArea, ClickArea &terminalArea);

    // How Shape_PassWord opens the password window (created after the main
    // window); the level the window reports comes to apply().
    void setPasswordOpener(std::function<void()> open);

    // Applies a level on top of what earlier codes did.
    void apply(AccessLevel level);

signals:
    // HideTransmitted changed: the terminal shows the sentences sent while
    // `shown` is set.
    void transmittedShownChanged(bool shown);

private:
    void showPasswordWindow();
    static std::size_t indexOf(AccessLevel level);

    TFormMain &m_form;
    ClickArea &m_terminalArea;
    std::function<void()> m_openPassword;
    std::array<AccessLevelTargets, 3> m_targets; // by level
};
