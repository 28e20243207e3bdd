#include "main/UpdateMenu.h"

#include <QAction>

#include "ui_StaticPage.h"

#include "main/StaticPage.h"

#include "config/StagedRecord.h"
#include "main/AccessState.h"
#include "session/DeviceSession.h"
#include "ui/BusyCursor.h"

#include <QDateTime>

UpdateMenu::UpdateMenu(StaticPage &page, QAction &update, DeviceSession &session, AccessState &access,
                       BusyCursor &busyCursor, QObject *parent)
    : QObject(parent), m_page(page), m_update(update), m_session(session), m_access(access), m_busyCursor(busyCursor)
{
    connect(&m_update, &QAction::triggered, this, &UpdateMenu::Update1Click);
    connect(&m_session, &DeviceSession::vendorModeEntered, this, &UpdateMenu::openUpdateWindow);
    connect(&m_session, &DeviceSession::busyChanged, this, &UpdateMenu::busyChanged);
}

void UpdateMenu::setWindow(QWidget *window)
{
    m_window = window;
}

bool UpdateMenu::Update1Click()
{
    if (m_session.isBusy())
        return false;
    m_page.ui->Edit_AdminID->setText(m_access.adminId());
    // The same fixed form a write records, so the read-out compares alike.
    m_page.ui->Edit_ProgDate->setText(programmingDateText(QDateTime::currentDateTime()));
    m_access.setProgDate(m_page.ui->Edit_ProgDate->text());
    return m_session.startAdminEntry(m_access.adminStamp());
}

void UpdateMenu::openUpdateWindow()
{
    if (!m_window) {
        m_session.endUpdate();
        return;
    }
    // The exchange waits for the window, but the user works in it: no busy
    // cursor over it.
    m_busyCursor.set(false);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void UpdateMenu::busyChanged(bool busy)
{
    // The menu item starts an exchange: not while another one runs.
    if (busy && m_update.isEnabled()) {
        m_update.setEnabled(false);
        m_disabledWhileBusy = true;
    } else if (!busy && m_disabledWhileBusy) {
        m_update.setEnabled(true);
        m_disabledWhileBusy = false;
    }
}

#include "moc_UpdateMenu.cpp"
