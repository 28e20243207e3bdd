/*
 * Wires the main window's service commands to the device session: Device Info and Help from the
 * menu, Factory Reset and the mothership button from the Admin page. Every command except Help
 * returns at once while the session is busy, and with an error naming the command when the port is
 * closed. Factory Reset also needs a Yes to a question whose default is No. busyChanged disables
 * the buttons and the Device Info entry while an exchange runs; the panel's parent is the main
 * window.
 */
#include "main/ServicePanel.h"

#include "main/AdminPage.h"
#include "main/CreateMapPage.h"
#include "main/HistoryPage.h"
#include "main/ParametersPage.h"
#include "main/StaticPage.h"
#include "ui_AdminPage.h"
#include "ui_CreateMapPage.h"
#include "ui_HistoryPage.h"
#include "ui_ParametersPage.h"
#include "ui_StaticPage.h"

#include "main/ProgramVersion.h"
#include "main/UnitMain.h"
#include "tools/ServiceCommands.h"

#include <QDir>

ServicePanel::ServicePanel(TFormMain &form, DeviceSession &session) : QObject(&form), m_form(form), m_session(session)
{
    const MainPages pages = m_form.pages();
    connect(m_form.menu().deviceInfo, &QAction::triggered, this, &ServicePanel::SystemData1Click);
    connect(pages.admin.ui->BitBtn_Factory, &QPushButton::clicked, this, &ServicePanel::BitBtn_FactoryClick);
    connect(m_form.menu().help, &QAction::triggered, this, &ServicePanel::MenuItem_HelpClick);
    connect(pages.admin.ui->Button1, &QPushButton::clicked, this, &ServicePanel::Button1Click);
    // The buttons' state before the first busyChanged is whatever the form gave them.
    connect(&m_session, &DeviceSession::busyChanged, this, &ServicePanel::busyChanged);
}

bool ServicePanel::lineOpen(const QString &action)
{
    if (m_session.isOpen())
        return true;
    m_form.showError(
        QStringLiteral("The device is not connected. Connect to it first, then choose \"%1\" again.").arg(action));
    return false;
}

void ServicePanel::SystemData1Click()
{
    // The busy check comes first, so a busy session returns without the not-connected message that
    // lineOpen would show.
    if (m_session.isBusy() || !lineOpen(QStringLiteral("Device Info")))
        return;
    m_session.requestDeviceInfo();
}

void ServicePanel::BitBtn_FactoryClick()
{
    if (m_session.isBusy() || !lineOpen(QStringLiteral("Factory Reset")))
        return;
    const QString caption = QString::fromLatin1(servicecommands::kFactoryCaption);
    const QString question = QString::fromLatin1(servicecommands::kFactoryQuestion);
    // Any answer other than Yes returns without sending the factory command.
    if (m_form.prompts().question(Prompts::Icon::Question, caption, question, Prompts::Yes | Prompts::No, Prompts::No)
        != Prompts::Yes)
        return;
    m_session.factoryReset();
}

void ServicePanel::MenuItem_HelpClick()
{
    // Help needs no open port; it shows the device's software version as held in the session's
    // device record.
    m_form.showInformation(servicecommands::helpText(QString::fromLatin1(kProgramTitle), m_session.deviceRecord().SWver,
                                                     QString::fromLatin1(qVersion()),
                                                     QDir::toNativeSeparators(m_form.mapDocument().dataFolder())));
}

void ServicePanel::Button1Click()
{
    // With no opener set the click returns silently, before any busy or port check can show a
    // message.
    if (!m_openMotherships || m_session.isBusy() || !lineOpen(QStringLiteral("Set ship's MMSI (Motherships)")))
        return;
    m_openMotherships();
}

void ServicePanel::busyChanged(bool busy)
{
    const MainPages pages = m_form.pages();
    // Nothing may start while an exchange runs; Device Info and Factory
    // Reset would change the status the exchange waits under.
    pages.admin.ui->BitBtn_Factory->setEnabled(!busy);
    pages.admin.ui->Button1->setEnabled(!busy);
    // Visibility is also required: a hidden Device Info entry stays disabled even when idle, e.g.
    // busy false and not visible gives disabled.
    m_form.menu().deviceInfo->setEnabled(!busy && m_form.menu().deviceInfo->isVisible());
}

#include "moc_ServicePanel.cpp"
