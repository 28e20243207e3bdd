#pragma once

#include "session/DeviceSession.h"

#include <QObject>

#include <functional>

class TFormMain;

// The main window's single service commands: "Device Info" (menu "File"),
// "Factory Reset", "Help" and "Set ship's MMSI (Motherships)".
class ServicePanel : public QObject
{
    Q_OBJECT

public:
    ServicePanel(TFormMain &form, DeviceSession &session);

    // Opens the mothership window with its queries (Button1); the window is
    // created after the main window. Nothing opens while unset.
    void setMothershipOpener(std::function<void()> open) { m_openMotherships = std::move(open); }

    // "Device Info": the device restarts and its greeting is shown.
    void SystemData1Click();
    // "Factory Reset": asks first, then sends the factory command.
    void BitBtn_FactoryClick();
    // "Help": the program's and the device's versions.
    void MenuItem_HelpClick();
    // "Set ship's MMSI (Motherships)": reads the eight MMSIs and shows the
    // mothership window.
    void Button1Click();

private:
    // False, with a message naming `action`, when the port is not open.
    bool lineOpen(const QString &action);
    void busyChanged(bool busy);

    TFormMain &m_form;
    DeviceSession &m_session;
    std::function<void()> m_openMotherships;
};
