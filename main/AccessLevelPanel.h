#pragma once

#include "exchange/DeviceSession.h"
#include "main/AccessLevel.h"

#include <QObject>

class TFormMain;
class TFormReset;

// The main window's side of the password window: Shape_PassWord opens it,
// and the level it reports changes the window's flags, tabs, controls and
// lists as the level's effects say (AccessLevelEffects).
class AccessLevelPanel : public QObject
{
    Q_OBJECT

public:
    AccessLevelPanel(TFormMain &form, DeviceSession &session);

    // The password window that Shape_PassWord opens (created after the main
    // window).
    void setPasswordWindow(TFormReset *window);

    // Applies a level on top of what earlier codes did.
    void apply(AccessLevel level);

signals:
    // ServiceMode changed: the update window shows its "Config" page while
    // it is set, and the terminal shows keys in clear.
    void serviceModeChanged(bool serviceMode);
    // HideTransmitted changed: the terminal shows the sentences sent while
    // `shown` is set.
    void transmittedShownChanged(bool shown);

private:
    void showPasswordWindow();

    TFormMain &m_form;
    DeviceSession &m_session;
    TFormReset *m_window = nullptr;
};
