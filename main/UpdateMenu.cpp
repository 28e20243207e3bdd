#include "main/UpdateMenu.h"

#include "ui_UnitMain.h"

#include "exchange/DeviceSession.h"
#include "firmware/UnitBootL.h"
#include "main/BusyCursor.h"
#include "main/StagedRecord.h"

#include <QDateTime>

UpdateMenu::UpdateMenu(Ui::TFormMain &ui, DeviceSession &session, BusyCursor &busyCursor, QObject *parent)
    : QObject(parent), m_ui(ui), m_session(session), m_busyCursor(busyCursor)
{
    m_entry = std::make_shared<AdminEntrySequence>(static_cast<IAdminEntryHost &>(*this));
    m_session.addExchange(m_entry);
    connect(m_ui.Update1, &QAction::triggered, this, &UpdateMenu::Update1Click);
    connect(&m_session, &DeviceSession::busyChanged, this, &UpdateMenu::busyChanged);
}

void UpdateMenu::setWindow(TForm_BootL *window)
{
    if (m_window)
        m_window->disconnect(this);
    m_window = window;
    if (m_window)
        connect(m_window, &TForm_BootL::closed, this, &UpdateMenu::windowClosed);
}

bool UpdateMenu::Update1Click()
{
    if (m_session.isBusy())
        return false;
    m_ui.Edit_AdminID->setText(m_session.AdminID);
    // The same fixed form a write records, so the read-out compares alike.
    m_ui.Edit_ProgDate->setText(programmingDateText(QDateTime::currentDateTime()));
    m_session.ProgDate = m_ui.Edit_ProgDate->text();
    return m_session.startExchange(AdminEntrySequence::kVendStep, AdminEntrySequence::kStartMs);
}

QString UpdateMenu::adminId()
{
    return m_session.AdminID;
}

QString UpdateMenu::progDate()
{
    return m_session.ProgDate;
}

void UpdateMenu::openUpdateWindow()
{
    if (!m_window) {
        windowClosed();
        return;
    }
    // The exchange waits for the window, but the user works in it: no busy
    // cursor over it.
    m_busyCursor.set(false);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void UpdateMenu::windowClosed()
{
    m_entry->updateWindowClosed(m_session.sequencer());
}

void UpdateMenu::busyChanged(bool busy)
{
    // The menu item starts an exchange: not while another one runs.
    if (busy && m_ui.Update1->isEnabled()) {
        m_ui.Update1->setEnabled(false);
        m_disabledWhileBusy = true;
    } else if (!busy && m_disabledWhileBusy) {
        m_ui.Update1->setEnabled(true);
        m_disabledWhileBusy = false;
    }
}
