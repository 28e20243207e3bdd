#pragma once

#include "device/FieldParsers.h"
#include "device/ResponseDispatcher.h"
#include "exchange/ConnectHandshake.h"
#include "exchange/ExchangeSequencer.h"
#include "exchange/SequencerTimer.h"
#include "link/SerialLink.h"
#include "link/TrafficLog.h"

#include <QMainWindow>
#include <QMessageBox>

#include <QLocale>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace Ui {
class TFormMain;
}
class ChangeIndicator;
class ClickArea;
class MainExchanges;
class QComboBox;
class QLabel;
class TFormTerminal;

// The main window: owns the serial line, the sequencer timer and the
// exchange state; every configuration control lives here.
class TFormMain : public QMainWindow, public ISequencerHost, public IConnectHost, public IResponseSink
{
    Q_OBJECT

public:
    // The sequencer timer can be replaced (tests drive a fake one).
    explicit TFormMain(std::unique_ptr<ISequencerTimer> timer = nullptr, QWidget *parent = nullptr);
    ~TFormMain() override;

    void setTerminal(TFormTerminal *terminal);

    // ISequencerHost
    void sendNMEA(const QString &body) override;
    void showProgress(bool visible, int value) override;
    void setBusyCursor(bool busy) override;
    void showError(const QString &message) override;
    void showInformation(const QString &message) override;
    // A modal box with any caption and icon (or messageSink when set).
    void message(QMessageBox::Icon icon, const QString &caption, const QString &text);

    // IConnectHost
    void showConnecting() override;
    bool reopenForHandshake() override;
    void abortConnection() override;
    void showConnected() override;

    // IResponseSink
    bool applyResponse(ResponseKind kind, const QString &captured) override;

    // Raw sends kept for service traffic.
    void SendComPort(const QString &line);
    void SendComPort_woCRLF(const QByteArray &data);

    // The receive routing of every captured text.
    void VaCapture_StdMessage(const QString &captured);

    void ComboBox_PortEnter();
    void BitBtn_ConnectClick();
    void BitBtn_DisconnectClick();
    void Fehler_Abbruch();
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

    // The 18 change indicators, in the order the window lists them.
    QList<ChangeIndicator *> changeIndicators() const;

    // The second parser: answers that arrive while no exchange waits.
    void secondParser(const QString &captured);

    ExchangeSequencer &sequencer() { return m_seq; }
    SerialLink &link() { return m_link; }
    MainExchanges &exchanges() { return *m_exchanges; }
    TrafficLog &trafficLog() { return m_log; }

    bool BootloaderActive = false;
    // The update window's receiver while it owns the line.
    std::function<void(const QString &)> bootloaderReceiver;

    // Message boxes go here instead of on screen when set (tests).
    std::function<void(const QString &caption, const QString &text)> messageSink;
    // Yes/No/Cancel questions go here instead of on screen when set (tests).
    std::function<QMessageBox::StandardButton(const QString &caption, const QString &text)> questionSink;
    // The Administrator save ("Save to Device" of the Administrator page).
    std::function<void()> administratorSave;

    // Unit-level state of the window.
    bool AdminMode = true;
    bool ServiceMode = false;
    QString AdminID;
    QString ProgDate;
    QString AdminIDRead;
    QString ProgDateRead;
    QStringList CmdList;
    QStringList GldList;
    quint8 MapCountry = 0;
    bool MapVerifyActive = false;
    bool MapVerify_Result = false;
    bool MapRef_OK = false;
    bool RadiusChangedInMap = false;
    bool TrackDeleteFlag = false;
    std::array<QString, 8> MothershipMMSI;
    // Decimal texts of the window always use "." whatever the locale.
    const QLocale MyFormatSettings = QLocale::c();

    Ui::TFormMain *ui;

signals:
    // The main window closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillLists();
    void connectCouplings();
    void askToSaveChangedRadius(bool runEventLoopAgain);
    QMessageBox::StandardButton question(const QString &caption, const QString &text);
    void reportParseFailure(const ParseFailure &failure);
    void writeHistory(const HistoryCells &cells);
    void chooseChannel(QComboBox *list, QLabel *label, const ChannelChoice &choice);

    void showValues(const IdentityValues &v);
    void showValues(const StaticDataValues &v);
    void showValues(const VoyageDataValues &v);
    void showValues(const DeviceTypeValues &v);
    void showValues(const AdminValues &v);
    void showValues(const TamperValues &v);
    void showValues(const SecureValues &v);
    void showValues(const GpsTamperValues &v);
    void showValues(const ProxValues &v);
    void showValues(const GeofenceValues &v);
    void showValues(const RepRateValues &v);
    void showValues(const FrequencyValues &v);
    void showValues(const MarPinValues &v);
    void showValues(const SatExpandValues &v);
    void showValues(const SatNumberValues &v);
    void showValues(const BatteryValues &v);
    void showValues(const MapChecksumValues &v);
    void showValues(const TrackPageValues &v);
    void showValues(const DeviceIdentityValues &v);

    void setPanel(const QString &text, const QColor &colour);
    bool openChosenPort(QString *error);

    SerialLink m_link;
    std::unique_ptr<ISequencerTimer> m_timer;
    ExchangeSequencer m_seq;
    ResponseDispatcher m_dispatcher;
    TrafficLog m_log;
    MainExchanges *m_exchanges = nullptr;
    TFormTerminal *m_terminal = nullptr;
    ClickArea *Shape_PassWord = nullptr;
    ClickArea *Shape_Debug = nullptr;
    ClickArea *Shape_Country = nullptr;
    bool m_busy = false;
    bool m_shown = false;

public:
    // Port list state of the last scan.
    QList<PortEntry> PortNumbers;
    int PortCount = 0;
    int PortIndex = 0;
    QString ActivePortNumber;
    bool LogToFile = false;
};
