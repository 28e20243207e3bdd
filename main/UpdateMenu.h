#pragma once

#include "main/MainPageForms.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class BusyCursor;
class DeviceSession;

// "Update" in the main window's "File" menu: the session records the
// administrator and a fresh programming date in the device (PKVX,VEND,X,
// then the ADM command), then this opens the firmware update window
// modally. The exchange lasts until the window closes.
class UpdateMenu : public QObject
{
    Q_OBJECT

public:
    UpdateMenu(const MainPageForms &ui, DeviceSession &session, BusyCursor &busyCursor, QObject *parent = nullptr);

    // The update window, created once at program start; it ends the
    // session's wait for it when it closes.
    void setWindow(QWidget *window);

    // Update1: Edit_AdminID becomes AdminID, Edit_ProgDate now (not cut),
    // ProgDate that, then steps 150/151. False while another exchange runs.
    bool Update1Click();

private:
    void openUpdateWindow();
    void busyChanged(bool busy);

    MainPageForms m_ui;
    DeviceSession &m_session;
    BusyCursor &m_busyCursor;
    QPointer<QWidget> m_window;
    bool m_disabledWhileBusy = false;
};
