#pragma once

#include "exchange/DeviceSession.h"
#include "link/SerialLink.h"
#include "main/AccessState.h"
#include "main/BusyCursor.h"
#include "main/MainPageForms.h"
#include "main/StagedRecord.h"
#include "map/MapDocument.h"
#include "ui/Prompts.h"

#include <QMainWindow>

#include <QLocale>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class AccessLevelPanel;
class AdminPage;
class HistoryPage;
class ParametersPage;
class StaticPage;
class ChangeIndicator;
class ClickArea;
class CreateMapPage;
class MainExchanges;
class ServicePanel;
class TForm5;
class TFormReset;
class UserSettingsPanel;
class QComboBox;
class QLabel;
class TFormTerminal;
class TrackPanel;
class TForm_BootL;
class UpdateMenu;
class WidgetPrompts;

// The main window: every configuration control, the connection group and
// the thin handlers that start exchanges through the device session and
// show what it reports.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    TFormMain(DeviceSession &session, MapDocument &map, QWidget *parent = nullptr);
    ~TFormMain() override;

    void setTerminal(TFormTerminal *terminal);
    // The firmware update window that "Update" opens.
    void setUpdateWindow(TForm_BootL *window);
    // The password window (Shape_PassWord) and the mothership window (Button1).
    void setPasswordWindow(TFormReset *window);
    void setMothershipWindow(TForm5 *window);
    DeviceSession &session() { return m_session; }
    MapDocument &mapDocument() { return m_map; }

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
    // shown. The session's AdminID and ProgDate change only with a write.
    StageResult stageWindow(const TFormValues &values, const TDeviceData &base);

    void ComboBox_PortEnter();
    void BitBtn_ConnectClick();
    void BitBtn_DisconnectClick();
    void Shape_DebugClick();

    // Window creation steps that later levels repeat.
    void setAdministratorLevel();

    // First showing of the window (also repeated by a click on the region logo).
    void FormShow();

    // Couplings between controls.
    void channelChanged(QComboBox *list, QLabel *label);
    void intervalChanged();
    void CheckBox_AIS_ALTClick();
    void CheckBox_Bracket_TamperClick();
    void RadioButton_DTClick();
    void RadioGroup_SupplyTypeClick();
    void TabSheet_StaticShow();
    void TabSheet_AdminShow();
    void BitBtn_MapSetupClick();
    void BitBtn1Click();
    void BackToAdminClick();
    void BitBtn_CreateMapClick();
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
    // The "Create Map" page's controller.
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

    // The generated forms of the window and of its pages.
    const MainPageForms &pageForms() const { return *m_forms; }

signals:
    // The main window closed: the program ends.
    void closed();
    // The terminal shows the sentences sent (the access level says so).
    void transmittedShownChanged(bool shown);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillLists();
    void connectCouplings();
    void connectSession();
    void askToSaveChangedRadius(bool runEventLoopAgain);
    void showMessage(MessageKind kind, const QString &caption, const QString &text);
    void writeHistory(const HistoryCells &cells, int column);
    void chooseChannel(QComboBox *list, QLabel *label, const ChannelChoice &choice);
    void connectionChanged(ConnectionState state);
    void busyChanged(bool busy);
    void resetDisplay();
    void lineLost(const QString &portName);

    void showAnswer(const DeviceAnswer &answer);
    void showUnsolicited(const UnsolicitedAnswer &answer);
    void showValues(const IdentityValues &v, int column);
    void showValues(const StaticDataValues &v, int column);
    void showValues(const VoyageDataValues &v, int column);
    void showValues(const DeviceTypeValues &v);
    void showValues(const AdminValues &v, int column);
    void showValues(const TamperValues &v, int column);
    void showValues(const SecureValues &v);
    void showValues(const GpsTamperValues &v, int column);
    void showValues(const ProxValues &v, int column);
    void showValues(const GeofenceValues &v, int column);
    void showValues(const RepRateValues &v, int column);
    void showValues(const FrequencyValues &v, int column);
    void showValues(const MarPinValues &v, int column);
    void showValues(const SatExpandValues &v);
    void showValues(const SatNumberValues &v);
    void showValues(const BatteryValues &v);
    void showValues(const MapChecksumValues &v, int column);
    void showValues(const TrackPageValues &v);
    void showValues(const DeviceIdentityValues &v);
    void showValues(const MapReferenceValues &v);
    void showFlag(ResponseKind kind, const FlagValues &v, int column);

    void setPanel(const QString &text, const QColor &colour);

    Ui::TFormMain *ui;
    DeviceSession &m_session;
    MapDocument &m_map;
    AccessState m_access;
    bool m_radiusChangedInMap = false;
    StaticPage *m_static = nullptr;
    AdminPage *m_admin = nullptr;
    ParametersPage *m_parameters = nullptr;
    HistoryPage *m_history = nullptr;
    std::unique_ptr<MainPageForms> m_forms;
    BusyCursor m_busyCursor;
    std::unique_ptr<WidgetPrompts> m_ownPrompts;
    Prompts *m_prompts = nullptr;
    MainExchanges *m_exchanges = nullptr;
    TrackPanel *m_trackPanel = nullptr;
    UpdateMenu *m_updateMenu = nullptr;
    UserSettingsPanel *m_userSettings = nullptr;
    AccessLevelPanel *m_accessLevels = nullptr;
    bool m_transmittedShown = false; // as the access level left it
    ServicePanel *m_services = nullptr;
    CreateMapPage *m_createMapPage = nullptr;
    TFormTerminal *m_terminal = nullptr;
    ClickArea *Shape_PassWord = nullptr;
    ClickArea *Shape_Debug = nullptr;
    ClickArea *Shape_Country = nullptr;
    bool m_shown = false;

public:
    // Port list of the last scan.
    QList<PortEntry> PortNumbers;
};
