#pragma once


#include <QObject>
#include <QPointer>
#include <QWidget>

class AccessState;
class BusyCursor;
class QAction;
class StaticPage;
class DeviceSession;

// "Update" in the main window's "File" menu: the session records the
// administrator and a fresh programming date in the device (PKVX,VEND,X,
// then the ADM command); once the device is in vendor mode this opens the
// firmware update window modally. The update lasts until the window
// closes.
class UpdateMenu : public QObject
{
    Q_OBJECT

public:
    // `update` is the menu item (Update1); the page shows the administrator
    // and the programming date the update records.
    UpdateMenu(StaticPage &page, QAction &update, DeviceSession &session, AccessState &access, BusyCursor &busyCursor,
               QObject *parent = nullptr);

    // The update window, created once at program start; it ends the
    // session's update when it closes.
    void setWindow(QWidget *window);

    // Update1: Edit_AdminID becomes AdminID, Edit_ProgDate now (not cut),
    // ProgDate that, then steps 150/151. False while another exchange runs.
    bool Update1Click();

private:
    void openUpdateWindow();
    void busyChanged(bool busy);

    StaticPage &m_page;
    QAction &m_update;
    DeviceSession &m_session;
    AccessState &m_access;
    BusyCursor &m_busyCursor;
    QPointer<QWidget> m_window;
    bool m_disabledWhileBusy = false;
};
