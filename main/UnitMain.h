#pragma once

#include "session/DeviceSession.h"
#include "link/SerialLink.h"
#include "config/AccessLevel.h"
#include "main/AccessState.h"
#include "ui/BusyCursor.h"
#include "main/MainPages.h"
#include "main/TerminalLinks.h"
#include "config/StagedRecord.h"
#include "map/MapDocument.h"
#include "map/RegionChoice.h"
#include "ui/Prompts.h"

#include <QMainWindow>
#include <QPointer>

#include <QStringList>

#include <functional>
#include <memory>

namespace Ui {
class TFormMain;
}
class AccessLevelPanel;
class ConnectionGroup;
class TerminalPanel;
class AnswerDisplay;
class AdminPage;
class HistoryPage;
class ParametersPage;
class StaticPage;
class ChangeIndicator;
class CreateMapPage;
class MainExchanges;
class ServicePanel;
class UserSettingsPanel;
class TrackPanel;
class UpdateMenu;
class WidgetPrompts;

// The main window: the menu, the page control with its five pages
// (StaticPage, AdminPage, ParametersPage, CreateMapPage, HistoryPage, each
// with its own form and the handlers of its own controls), the connection
// group, and what spans pages: the moves between pages, the answers whose
// fields lie on several pages, the access level's tabs and the staging of
// the values for a write. The program's start hands in the other windows.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    TFormMain(DeviceSession &session, MapDocument &map, QWidget *parent = nullptr);
    ~TFormMain() override;

    // The terminal window: any window with the terminal's calls
    // (AddReceiveText, AddTransmitText, setKeysShown, setTransmittedShown)
    // and its closed() signal, handed in by the program's start.
    template<typename Terminal> void setTerminal(Terminal *terminal)
    {
        TerminalLinks links;
        if (terminal) {
            links.window = terminal;
            links.received = [terminal](const QString &line) { terminal->AddReceiveText(line); };
            links.transmitted = [terminal](const QString &line) { terminal->AddTransmitText(line); };
            links.keysShown = [terminal](bool shown) { terminal->setKeysShown(shown); };
            links.transmittedShown = [terminal](bool shown) { terminal->setTransmittedShown(shown); };
            connect(terminal, &Terminal::closed, this, &TFormMain::terminalClosed);
        }
        setTerminalLinks(std::move(links));
    }
    // The terminal's click area and links.
    TerminalPanel &terminal() { return *m_terminal; }
    // The firmware update window that "Update" opens.
    void setUpdateWindow(QWidget *window);
    // The password window (Shape_PassWord) and the mothership window (Button1).
    template<typename Password> void setPasswordWindow(Password *window)
    {
        if (m_passwordWindow)
            m_passwordWindow->disconnect(this);
        m_passwordWindow = window;
        setPasswordOpener(window ? std::function<void()>([window] { window->showModal(); }) : std::function<void()>());
        if (window)
            connect(window, &Password::levelChosen, this, &TFormMain::applyAccessLevel);
    }
    template<typename Motherships> void setMothershipWindow(Motherships *window)
    {
        setMothershipOpener(window ? std::function<void()>([window] { window->showWithQueries(); })
                                   : std::function<void()>());
    }
    DeviceSession &session() { return m_session; }
    MapDocument &mapDocument() { return m_map; }
    // The region chosen (MapCountry) and the map reference a write records
    // for it; the map window and the region window follow it.
    RegionChoice &regionChoice() { return m_region; }

    // How the window and its panels ask the user: on screen unless other
    // prompts are given (tests). The prompts given must outlive the window.
    Prompts &prompts() { return *m_prompts; }
    void setPrompts(Prompts &prompts);
    void showError(const QString &text);
    void showInformation(const QString &text);

    // Stages the window's values on `base` for "Save to Device" and for
    // saving a settings file alike: the staged values go back into the
    // window, the Msg27 note and any error are shown, and on success the
    // administrator ID and programming date the write would record are
    // shown. The access state's AdminID and ProgDate change only with a
    // write.
    StageResult stageWindow(const TFormValues &values, const TDeviceData &base);

    // The connection group of the "Static data" page.
    ConnectionGroup &connection() { return *m_connection; }

    // First showing of the window (also repeated by a click on the region logo).
    void FormShow();

    // The Administrator page shown: the change indicators clear, and a zone
    // width the map window changed is offered for saving.
    void TabSheet_AdminShow();
    void Shape_CountryMouseDown();

    // The change indicator widget of an indicator.
    ChangeIndicator *indicatorWidget(IndicatorId id) const;
    // The 18 change indicators, in the order the window lists them.
    QList<ChangeIndicator *> changeIndicators() const;

    MainExchanges &exchanges() { return *m_exchanges; }
    // The group "GPS-Track" (download and delete of the device's track).
    TrackPanel &trackPanel() { return *m_trackPanel; }
    UserSettingsPanel &userSettings() { return *m_userSettings; }
    AccessLevelPanel &accessLevels() { return *m_accessLevels; }
    ServicePanel &services() { return *m_services; }
    // The "Create Map" page.
    CreateMapPage &createMapPage() { return *m_createMapPage; }

    // The Administrator save ("Save to Device" of the Administrator page).
    std::function<void()> administratorSave;
    // The region choice and its set-up, the last step of the first showing.
    std::function<void()> chooseRegion;

    // The access level's switches (AdminMode, ServiceMode).
    AccessState &access() { return m_access; }
    const AccessState &access() const { return m_access; }

    // The map window changed a zone width (RadiusChangedInMap): leaving the
    // page asks whether to save it.
    bool radiusChangedInMap() const { return m_radiusChangedInMap; }
    void setRadiusChangedInMap(bool changed) { m_radiusChangedInMap = changed; }

    // The window's pages, and its page control and menu commands.
    MainPages pages() const;
    const MainMenu &menu() const { return m_menu; }

signals:
    // The main window closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Window creation steps that later levels repeat.
    void setAdministratorLevel();
    // Couplings between controls of several pages.
    void CheckBox_AIS_ALTClick();
    void TabSheet_StaticShow();
    void BitBtn_MapSetupClick();
    void BitBtn1Click();
    void BackToAdminClick();
    void BitBtn_CreateMapClick();

    void setTerminalLinks(TerminalLinks links);
    void terminalClosed();
    void setMothershipOpener(std::function<void()> open);
    void setPasswordOpener(std::function<void()> open);
    void applyAccessLevel(AccessLevel level);
    QPointer<QObject> m_passwordWindow;
    void connectCouplings();
    void connectSession();
    void askToSaveChangedRadius(bool runEventLoopAgain);
    void showMessage(MessageKind kind, const QString &caption, const QString &text);
    // The message of an exchange's result, once the session's handler has
    // returned (the update window shows those of its runs).
    void showResult(const ExchangeResult &result);
    void connecting();
    void busyChanged(bool busy);
    void resetDisplay();

    Ui::TFormMain *ui;
    DeviceSession &m_session;
    MapDocument &m_map;
    RegionChoice m_region;
    AccessState m_access;
    bool m_radiusChangedInMap = false;
    StaticPage *m_static = nullptr;
    AdminPage *m_admin = nullptr;
    ParametersPage *m_parameters = nullptr;
    HistoryPage *m_history = nullptr;
    MainMenu m_menu;
    ConnectionGroup *m_connection = nullptr;
    BusyCursor m_busyCursor;
    std::unique_ptr<WidgetPrompts> m_ownPrompts;
    Prompts *m_prompts = nullptr;
    MainExchanges *m_exchanges = nullptr;
    TrackPanel *m_trackPanel = nullptr;
    UpdateMenu *m_updateMenu = nullptr;
    UserSettingsPanel *m_userSettings = nullptr;
    AccessLevelPanel *m_accessLevels = nullptr;
    ServicePanel *m_services = nullptr;
    CreateMapPage *m_createMapPage = nullptr;
    std::unique_ptr<AnswerDisplay> m_answers;
    TerminalPanel *m_terminal = nullptr;
    bool m_shown = false;
};
