#pragma once

#include "firmware/AdminEntrySequence.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace Ui {
class TFormMain;
}
class BusyCursor;
class DeviceSession;
class TForm_BootL;

// "Update" in the main window's "File" menu: records the administrator and
// a fresh programming date in the device (PKVX,VEND,X, then the ADM
// command), then opens the firmware update window modally. The exchange
// lasts until the window closes.
class UpdateMenu : public QObject, private IAdminEntryHost
{
    Q_OBJECT

public:
    UpdateMenu(Ui::TFormMain &ui, DeviceSession &session, BusyCursor &busyCursor, QObject *parent = nullptr);

    // The update window, created once at program start.
    void setWindow(TForm_BootL *window);

    // Update1: Edit_AdminID becomes AdminID, Edit_ProgDate now (not cut),
    // ProgDate that, then steps 150/151. False while another exchange runs.
    bool Update1Click();

private:
    // IAdminEntryHost
    QString adminId() override;
    QString progDate() override;
    void openUpdateWindow() override;

    void windowClosed();
    void busyChanged(bool busy);

    Ui::TFormMain &m_ui;
    DeviceSession &m_session;
    BusyCursor &m_busyCursor;
    std::shared_ptr<AdminEntrySequence> m_entry;
    QPointer<TForm_BootL> m_window;
    bool m_disabledWhileBusy = false;
};
