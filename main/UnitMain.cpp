#include "main/UnitMain.h"
#include "ui/StatusText.h"

#include "ui_UnitMain.h"

#include "main/FormValues.h"
#include "main/MainExchanges.h"
#include "main/ProgramVersion.h"
#include "config/DataFolders.h"
#include "config/StagedRecord.h"

#include "main/AccessLevelPanel.h"
#include "main/KeyFieldToggle.h"
#include "main/ServicePanel.h"
#include "main/UserSettingsPanel.h"
#include "main/CreateMapPage.h"

#include "device/ChannelTable.h"
#include "device/FixedLists.h"
#include "device/UnitDeviceData.h"
#include "main/BatteryPixmap.h"
#include "main/ChangeIndicator.h"
#include "ui/ClickArea.h"
#include "main/HistoryGrid.h"
#include "main/HowToConnectPicture.h"
#include "ui/RadioGroup.h"
#include "main/UpdateMenu.h"
#include "windows/UnitTerminal.h"
#include "main/TrackPanel.h"
#include "ui/WidgetPrompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QLocale>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTime>

namespace {

const QColor kLime(0x00, 0xFF, 0x00);

// The current date and time in the one form the device is given it.
QString nowText()
{
    return programmingDateText(QDateTime::currentDateTime());
}

void fill(QComboBox *list, const QStringList &items)
{
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(-1);
}


} // namespace

TFormMain::TFormMain(DeviceSession &session, MapDocument &map, QWidget *parent)
    : QMainWindow(parent),
      ui(new Ui::TFormMain),
      m_session(session),
      m_map(map),
      m_ownPrompts(std::make_unique<WidgetPrompts>(this)),
      m_prompts(m_ownPrompts.get())
{
    ui->setupUi(this);
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    resize(792, 540 + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The click areas over the pictures.
    Shape_PassWord = new ClickArea(ui->Image_HowToConnect);
    Shape_PassWord->setObjectName(QStringLiteral("Shape_PassWord"));
    Shape_PassWord->setAccessibleName(QStringLiteral("Password"));
    Shape_PassWord->placeOverPicture(QRect(0, 0, 40, 40));
    Shape_Debug = new ClickArea(ui->Image_HowToConnect);
    Shape_Debug->setObjectName(QStringLiteral("Shape_Debug"));
    Shape_Debug->setAccessibleName(QStringLiteral("Terminal"));
    Shape_Debug->placeOverPicture(QRect(200, 0, 40, 40));
    Shape_Debug->setEnabled(false);
    Shape_Country = new ClickArea(ui->Image_Logo);
    Shape_Country->setObjectName(QStringLiteral("Shape_Country"));
    Shape_Country->setAccessibleName(QStringLiteral("Choose region"));
    Shape_Country->placeOverPicture(QRect(0, 0, 200, 120));

    // The window pictures lie beside the region data.
    const QPixmap howTo(QDir(m_map.dataFolder()).filePath(QStringLiteral("HowToConnect.jpg")));
    ui->Image_HowToConnect->setPixmap(
        howTo.isNull() ? howToConnectPicture(QSize(300, 170))
                       : howTo.scaled(QSize(300, 170), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    for (QWidget *w : {static_cast<QWidget *>(ui->BitBtn_Connect), static_cast<QWidget *>(ui->BitBtn_Disconnect)})
        w->setEnabled(false);
    for (QLabel *status : {ui->Panel_Connect, ui->Label_AkkuCap, ui->Label_VerifyMap_OK, ui->Label_VerifyMap_Fail})
        setStatusText(status, status->text());

    connect(ui->ComboBox_Port, &PortComboBox::entered, this, &TFormMain::ComboBox_PortEnter);
    connect(ui->BitBtn_Connect, &QPushButton::clicked, this, &TFormMain::BitBtn_ConnectClick);
    connect(ui->BitBtn_Disconnect, &QPushButton::clicked, this, &TFormMain::BitBtn_DisconnectClick);
    connect(Shape_Debug, &ClickArea::clicked, this, &TFormMain::Shape_DebugClick);
    connect(ui->MenuItem_Exit, &QAction::triggered, this, &QWidget::close);
    connect(Shape_Country, &ClickArea::clicked, this, &TFormMain::Shape_CountryMouseDown);

    // Creation sequence.
    CmdList.clear();
    GldList.clear();
    historygrid::setUp(ui->StringGrid_History);
    RadiusChangedInMap = false;
    ui->PageControl->setCurrentWidget(ui->TabSheet_Static);
    ui->CheckBox_Bracket_Tamper->show();
    ui->GroupBox_Satellite->hide();
    ui->GroupBox_Sat_Hali->hide();
    fillLists();
    setAdministratorLevel();

    ui->Image_Accu_0->setPixmap(batteryPixmap(0));
    ui->Image_Accu_025->setPixmap(batteryPixmap(25));
    ui->Image_Accu_050->setPixmap(batteryPixmap(50));
    ui->Image_Accu_075->setPixmap(batteryPixmap(75));
    ui->Image_Accu_100->setPixmap(batteryPixmap(100));
    ui->Edit_Thuraya_Number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,30}")), this));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QWidget *w :
         {static_cast<QWidget *>(ui->Edit_StanagKey), static_cast<QWidget *>(ui->Edit_TamperKey),
          static_cast<QWidget *>(ui->Edit_MapReference_Dev), static_cast<QWidget *>(ui->Edit_MapReference_HDD)})
        w->setFont(mono);
    ui->RadioGroup_SupplyType->attachButtons();
    connectCouplings();
    m_exchanges = new MainExchanges(*this, m_session);
    m_trackPanel = new TrackPanel(*this, m_session, m_map);
    m_updateMenu = new UpdateMenu(*ui, m_session, m_busyCursor, this);
    m_userSettings = new UserSettingsPanel(*this, m_session, datafolders::writableFolder());
    m_accessLevels = new AccessLevelPanel(*this, m_session, *Shape_PassWord, *Shape_Debug);
    connect(m_accessLevels, &AccessLevelPanel::serviceModeChanged, this, &TFormMain::serviceModeChanged);
    connect(m_accessLevels, &AccessLevelPanel::transmittedShownChanged, this, [this](bool shown) {
        m_transmittedShown = shown;
        emit transmittedShownChanged(shown);
    });
    m_services = new ServicePanel(*this, m_session);
    new KeyFieldToggle(ui->Edit_StanagKey);
    new KeyFieldToggle(ui->Edit_TamperKey);
    m_createMapPage = new CreateMapPage(*ui, m_session, m_map, this);
    m_createMapPage->programming().setPrompts(*m_prompts);
    connectSession();
}

TFormMain::~TFormMain()
{
    m_session.disconnect(this);
    delete ui;
}

void TFormMain::connectSession()
{
    DeviceSession *s = &m_session;
    // Boxes open after the session's handler has returned, never inside it.
    connect(s, &DeviceSession::message, this, &TFormMain::showMessage, Qt::QueuedConnection);
    connect(s, &DeviceSession::connectionChanged, this, &TFormMain::connectionChanged);
    connect(s, &DeviceSession::busyChanged, this, &TFormMain::busyChanged);
    connect(s, &DeviceSession::progressChanged, this, [this](bool visible, int value) {
        for (QProgressBar *bar : {ui->ProgressBar_Connect, ui->ProgressBar_Save}) {
            bar->setVisible(visible);
            bar->setValue(value);
        }
    });
    connect(s, &DeviceSession::answered, this, &TFormMain::showAnswer);
    connect(s, &DeviceSession::unsolicited, this, &TFormMain::showUnsolicited);
    connect(s, &DeviceSession::indicatorChanged, this, [this](IndicatorId id, const IndicatorState &state) {
        ChangeIndicator *button = indicatorWidget(id);
        button->setEnabled(state.enabled);
        button->setChecked(state.down);
    });
    connect(s, &DeviceSession::groupVisibilityChanged, this, [this](OptionalGroup group, bool visible) {
        QWidget *widget = nullptr;
        switch (group) {
        case OptionalGroup::Satellite:
            widget = ui->GroupBox_Satellite;
            break;
        case OptionalGroup::SatInterval:
            widget = ui->GroupBox_Sat_Hali;
            break;
        case OptionalGroup::Thuraya:
            widget = ui->GroupBox_Thuraya;
            break;
        case OptionalGroup::Msg27:
            widget = ui->CheckBox_Msg27;
            break;
        case OptionalGroup::MarPin:
            widget = ui->GroupBox_MarPin;
            break;
        }
        widget->setVisible(visible);
    });
    connect(s, &DeviceSession::traffic, this, [this](const QString &line, TrafficDirection direction) {
        if (!m_terminal)
            return;
        if (direction == TrafficDirection::Received)
            m_terminal->AddReceiveText(line);
        else
            m_terminal->AddTransmitText(line);
    });
    connect(s, &DeviceSession::tamperAcknowledged, this, [this] { ui->Label70->show(); });
    connect(s, &DeviceSession::commandListProgress, ui->ProgressBar_TrackProg, &QProgressBar::setValue);
    connect(s, &DeviceSession::expectedMapReferenceChanged, ui->Edit_MapReference_HDD, &QLineEdit::setText);
    connect(s, &DeviceSession::disconnected, this, &TFormMain::resetDisplay);
    // The region map file is read again for the next connection.
    connect(s, &DeviceSession::disconnected, &m_map, &MapDocument::forgetRegion);
    connect(s, &DeviceSession::lineLost, this, &TFormMain::lineLost);
    ui->Edit_MapReference_HDD->setText(m_session.expectedMapReference());
}

void TFormMain::fillLists()
{
    const QStringList intervals = intervalList().items.mid(0, kIntervalItemsAdmin);
    fill(ui->ComboBox_RR_PA, intervals);
    fill(ui->ComboBox_RepSat_T, satIntervalList().items);
    fill(ui->ComboBox_RepT_MarPin_MO, marPinMovingList().items);
    fill(ui->ComboBox_RepT_MarPin_NM, marPinNonMovingList().items);
    fill(ui->ComboBox_Type, shipTypeItems());
    // The device reports distances of 0.25 and 0.1 nm as well; the lists
    // hold all five so that such an answer can be shown and written back.
    for (QComboBox *list : {ui->ComboBox_ProxDist, ui->ComboBox_RepRate_D}) {
        fill(list, distanceList().items);
        list->setCurrentIndex(0);
    }
    for (QComboBox *list : {ui->ComboBox_Freq1, ui->ComboBox_Freq2, ui->ComboBox_ASM1, ui->ComboBox_ASM2})
        fill(list, ChannelList());
    ui->ComboBox_Freq1->setCurrentIndex(kDefaultFreq1Position);
    ui->ComboBox_Freq2->setCurrentIndex(kDefaultFreq2Position);
    ui->ComboBox_ASM1->setCurrentIndex(kDefaultAsmPosition);
    ui->ComboBox_ASM2->setCurrentIndex(kDefaultAsmPosition);
    ui->Label_Freq1->setText(channelLabel(kDefaultFreq1Position));
    ui->Label_Freq2->setText(channelLabel(kDefaultFreq2Position));
    ui->Label_ASM1->setText(channelLabel(kDefaultAsmPosition));
    ui->Label_ASM2->setText(channelLabel(kDefaultAsmPosition));
}

void TFormMain::setAdministratorLevel()
{
    AdminMode = true;
    QTabWidget *pages = ui->PageControl;
    pages->setTabVisible(pages->indexOf(ui->TabSheet_Admin), true);
    pages->setTabVisible(pages->indexOf(ui->TabSheet_Map), false);
    pages->setTabVisible(pages->indexOf(ui->TabSheet_SetupMap), false);
    pages->setTabVisible(pages->indexOf(ui->TabSheet_History), true);
    ui->BitBtn_Save->show();
    ui->Update1->setEnabled(true);
    ui->Edit_Serial1->setReadOnly(false);
    ui->ComboBox_Type->setEnabled(true);
    const QStringList intervals = intervalList().items.mid(0, kIntervalItemsAdmin);
    fill(ui->ComboBox_RepR_T, intervals);
    fill(ui->ComboBox_ProxTime, intervals);
    ui->ComboBox_RR_PA->setEnabled(true);
}

void TFormMain::connectCouplings()
{
    const std::array<std::pair<QComboBox *, QLabel *>, 4> channels = {{{ui->ComboBox_Freq1, ui->Label_Freq1},
                                                                       {ui->ComboBox_Freq2, ui->Label_Freq2},
                                                                       {ui->ComboBox_ASM1, ui->Label_ASM1},
                                                                       {ui->ComboBox_ASM2, ui->Label_ASM2}}};
    for (const auto &[list, label] : channels)
        connect(list, &QComboBox::currentIndexChanged, this, [this, list, label] { channelChanged(list, label); });
    for (QComboBox *list :
         {ui->ComboBox_RepR_T, ui->ComboBox_ProxTime, ui->ComboBox_RepT_MarPin_MO, ui->ComboBox_RepT_MarPin_NM})
        connect(list, &QComboBox::currentIndexChanged, this, &TFormMain::intervalChanged);
    connect(ui->CheckBox_AIS_ALT, &QCheckBox::clicked, this, &TFormMain::CheckBox_AIS_ALTClick);
    connect(ui->CheckBox_DSC_Alert, &QCheckBox::clicked, this, &TFormMain::CheckBox_AIS_ALTClick);
    connect(ui->CheckBox_Bracket_Tamper, &QCheckBox::toggled, this, &TFormMain::CheckBox_Bracket_TamperClick);
    for (QRadioButton *dt : deviceTypeButtons(*ui))
        connect(dt, &QRadioButton::clicked, this, &TFormMain::RadioButton_DTClick);
    connect(ui->RadioGroup_SupplyType, &RadioGroup::itemClicked, this, &TFormMain::RadioGroup_SupplyTypeClick);
    connect(ui->PageControl, &QTabWidget::currentChanged, this, [this] {
        QWidget *page = ui->PageControl->currentWidget();
        if (page == ui->TabSheet_Static)
            TabSheet_StaticShow();
        else if (page == ui->TabSheet_Admin)
            TabSheet_AdminShow();
    });
    connect(ui->BitBtn_MapSetup, &QPushButton::clicked, this, &TFormMain::BitBtn_MapSetupClick);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFormMain::BitBtn1Click);
    connect(ui->BitBtn_Map_OK, &QPushButton::clicked, this, &TFormMain::BackToAdminClick);
    connect(ui->BitBtn_Create_OK, &QPushButton::clicked, this, &TFormMain::BackToAdminClick);
    connect(ui->BitBtn_CreateMap, &QPushButton::clicked, this, &TFormMain::BitBtn_CreateMapClick);
}

ChangeIndicator *TFormMain::indicatorWidget(IndicatorId id) const
{
    return findChild<ChangeIndicator *>(QString::fromLatin1(indicatorRow(id).objectName));
}

QList<ChangeIndicator *> TFormMain::changeIndicators() const
{
    QList<ChangeIndicator *> all;
    for (const IndicatorRow &row : indicatorTable())
        all.append(indicatorWidget(row.id));
    return all;
}

// ---- first showing ---------------------------------------------------------

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFormMain::FormShow()
{
    ui->Edit_ProgDate->setText(nowText());
    m_session.setProgDate(ui->Edit_ProgDate->text());
    if (m_terminal) {
        m_terminal->move(0, 0);
        m_terminal->show();
        m_terminal->hide();
    }
    ui->GroupBox_MarPin->hide();
    ui->GroupBox_Satellite->hide();
    ui->SystemData1->setVisible(true);
    ui->SystemData1->setEnabled(true);
    ui->Edit_Serial2->setReadOnly(false);
    m_exchanges->showDefaults();
    if (chooseRegion)
        chooseRegion();
}

void TFormMain::Shape_CountryMouseDown()
{
    FormShow();
}

// ---- couplings -------------------------------------------------------------

void TFormMain::channelChanged(QComboBox *list, QLabel *label)
{
    const int position = list->currentIndex();
    if (position >= 0)
        label->setText(channelLabel(position));
}

void TFormMain::intervalChanged()
{
    ui->Memo_F_SOG->setVisible(ui->ComboBox_RepR_T->currentIndex() == 0 || ui->ComboBox_ProxTime->currentIndex() == 0);
}

void TFormMain::CheckBox_AIS_ALTClick()
{
    const QList<QWidget *> alertControls = {ui->Label_ID_Unit, ui->Label_Serial1, ui->Edit_Serial1, ui->Edit_ID_Unit,
                                            ui->CheckBox_DSC_Alert};
    if (ui->CheckBox_AIS_ALT->isChecked()) {
        for (QWidget *w : alertControls)
            w->show();
        if (ui->RadioButton_DT0->isChecked())
            ui->Button1->setVisible(ui->CheckBox_DSC_Alert->isChecked());
    } else {
        for (QWidget *w : alertControls)
            w->hide();
        ui->CheckBox_DSC_Alert->setChecked(false);
        ui->Button1->hide();
    }
}

void TFormMain::CheckBox_Bracket_TamperClick()
{
    const bool on = ui->CheckBox_Bracket_Tamper->isChecked();
    ui->GroupBox_Bracket->setVisible(on);
    ui->Button_TeachIn->setVisible(on);
}

void TFormMain::RadioButton_DTClick()
{
    if (ui->RadioButton_DT0->isChecked()) {
        ui->GroupBox_TamperSources->show();
        return;
    }
    ui->CheckBox_Bracket_Tamper->setChecked(false);
    ui->CheckBox_GPS_Tamp_en->setChecked(false);
    ui->CheckBox_SupplyTamper->setChecked(false);
    ui->GroupBox_TamperSources->hide();
}

void TFormMain::RadioGroup_SupplyTypeClick()
{
    ui->CheckBox_SupplyTamper->setText(ui->RadioGroup_SupplyType->itemIndex() == 0 ? QStringLiteral("Lo-Bat. Msg.")
                                                                                   : QStringLiteral("Supply Tamp."));
    ui->CheckBox_SupplyTamper->setAccessibleName(ui->CheckBox_SupplyTamper->text());
}

void TFormMain::askToSaveChangedRadius(bool runEventLoopAgain)
{
    if (!RadiusChangedInMap)
        return;
    const Prompts::Button answer = m_prompts->question(
        Prompts::Icon::Information, QStringLiteral("Save Settings"),
        QStringLiteral("Settings of Geofence or Coastal Zone have changed! Do you want to save them now ?"),
        Prompts::Yes | Prompts::No | Prompts::Cancel);
    RadiusChangedInMap = false;
    if (answer != Prompts::Yes)
        return;
    if (runEventLoopAgain)
        QCoreApplication::processEvents();
    if (administratorSave)
        administratorSave();
}

void TFormMain::TabSheet_StaticShow()
{
    QCoreApplication::processEvents();
    askToSaveChangedRadius(false);
}

void TFormMain::TabSheet_AdminShow()
{
    static constexpr IndicatorId kMarPin[] = {IndicatorId::MarPin};
    m_session.setAllIndicatorsEnabled(false, kMarPin);
    QCoreApplication::processEvents();
    askToSaveChangedRadius(true);
}

void TFormMain::BitBtn_MapSetupClick()
{
    ui->PageControl->setCurrentWidget(ui->TabSheet_SetupMap);
}

void TFormMain::BitBtn1Click()
{
    ui->PageControl->setCurrentWidget(ui->TabSheet_Admin);
    QCoreApplication::processEvents();
    if (administratorSave)
        administratorSave();
}

void TFormMain::BackToAdminClick()
{
    ui->PageControl->setCurrentWidget(ui->TabSheet_Admin);
    QCoreApplication::processEvents();
    askToSaveChangedRadius(false);
}

void TFormMain::BitBtn_CreateMapClick()
{
    ui->BitBtn_ProgMap->show();
    ui->BitBtn_VerifyMap->show();
    ui->PageControl->setCurrentWidget(ui->TabSheet_Map);
}

void TFormMain::setTerminal(TFormTerminal *terminal)
{
    m_terminal = terminal;
    if (!m_terminal)
        return;
    connect(m_terminal, &TFormTerminal::closed, this, [this] { Shape_Debug->setEnabled(true); });
    m_terminal->setKeysShown(ServiceMode);
    m_terminal->setTransmittedShown(m_transmittedShown);
    connect(this, &TFormMain::serviceModeChanged, m_terminal, &TFormTerminal::setKeysShown);
    connect(this, &TFormMain::transmittedShownChanged, m_terminal, &TFormTerminal::setTransmittedShown);
}

void TFormMain::setPasswordWindow(TFormReset *window)
{
    m_accessLevels->setPasswordWindow(window);
}

void TFormMain::setMothershipWindow(TForm5 *window)
{
    m_services->setMothershipWindow(window);
}

void TFormMain::setUpdateWindow(TForm_BootL *window)
{
    m_updateMenu->setWindow(window);
}

// ---- messages ----------------------------------------------------------------

void TFormMain::setPrompts(Prompts &prompts)
{
    m_prompts = &prompts;
    m_createMapPage->programming().setPrompts(prompts);
}

void TFormMain::showMessage(MessageKind kind, const QString &caption, const QString &text)
{
    switch (kind) {
    case MessageKind::Error:
        m_prompts->message(Prompts::Icon::Critical, caption, text);
        break;
    case MessageKind::Information:
        m_prompts->message(Prompts::Icon::Information, caption, text);
        break;
    case MessageKind::Warning:
        m_prompts->message(Prompts::Icon::Warning, caption, text);
        break;
    }
}

void TFormMain::showError(const QString &text)
{
    m_prompts->error(text);
}

void TFormMain::showInformation(const QString &text)
{
    m_prompts->information(text);
}

StageResult TFormMain::stageWindow(const TFormValues &values, const TDeviceData &base)
{
    const StageResult staged =
        stageRecord(values, base, m_session.adminId(), programmingDateText(QDateTime::currentDateTime()),
                    m_userSettings ? m_userSettings->loadedFrom() : nullptr);
    writeFormValues(*ui, staged.shown);
    if (!staged.msg27Note.isEmpty())
        m_prompts->message(Prompts::Icon::Critical, QStringLiteral("Information."), staged.msg27Note);
    if (!staged.ok) {
        if (!staged.error.isEmpty())
            showError(staged.error);
        return staged;
    }
    ui->Edit_AdminID->setText(staged.adminId);
    ui->Edit_ProgDate->setText(staged.progDate);
    if (staged.showMothershipButton)
        ui->Button1->show();
    return staged;
}

// ---- connection ------------------------------------------------------------

void TFormMain::setPanel(const QString &text, const QColor &colour)
{
    setStatusText(ui->Panel_Connect, text);
    QPalette pal = ui->Panel_Connect->palette();
    pal.setColor(QPalette::Window, colour.isValid() ? colour : palette().color(QPalette::Button));
    ui->Panel_Connect->setPalette(pal);
    ui->Panel_Connect->repaint();
}

void TFormMain::connectionChanged(ConnectionState state)
{
    switch (state) {
    case ConnectionState::Connecting:
        setPanel(QStringLiteral("Connecting to KORVEX (R210/215). Wait..."), {});
        ui->BitBtn_Connect->setEnabled(false);
        ui->BitBtn_Disconnect->setEnabled(true);
        break;
    case ConnectionState::Connected:
        setPanel(QStringLiteral("Connected"), kLime);
        ui->BitBtn_Connect->setEnabled(false);
        ui->BitBtn_Disconnect->setEnabled(true);
        ui->BitBtn_Save->setEnabled(true);
        Shape_Country->setEnabled(false);
        break;
    case ConnectionState::Disconnected:
        setPanel(QStringLiteral("Disconnected"), {});
        ui->BitBtn_Connect->setEnabled(true);
        ui->BitBtn_Disconnect->setEnabled(false);
        break;
    }
}

void TFormMain::busyChanged(bool busy)
{
    m_busyCursor.set(busy);
    // While an exchange runs, nothing may start another one.
    for (QWidget *w : {static_cast<QWidget *>(ui->BitBtn_Save), static_cast<QWidget *>(ui->Button_Save_Admin),
                       static_cast<QWidget *>(ui->Button_Get_Admin), static_cast<QWidget *>(ui->Button_History),
                       static_cast<QWidget *>(ui->Button_TeachIn), static_cast<QWidget *>(ui->Button_SetTrack),
                       static_cast<QWidget *>(ui->BitBtn1)})
        w->setEnabled(!busy && (w != ui->BitBtn_Save || m_session.connectionState() == ConnectionState::Connected));
}

void TFormMain::ComboBox_PortEnter()
{
    if (m_session.isOpen())
        return;
    setPanel(QStringLiteral("Scanning for COM-Ports. Wait..."), {});
    ui->ComboBox_Port->clear();
    PortNumbers = listSerialPorts();
    for (const PortEntry &entry : PortNumbers)
        ui->ComboBox_Port->addItem(entry.name, entry.systemLocation);
    ui->ComboBox_Port->setCurrentIndex(-1);
    BitBtn_DisconnectClick();
    setPanel(QStringLiteral("Disconnected"), {});
}

void TFormMain::BitBtn_ConnectClick()
{
    ui->BitBtn_Connect->setEnabled(false);
    const int chosen = ui->ComboBox_Port->currentIndex();
    if (chosen < 0 || chosen >= PortNumbers.size()) {
        showError(QStringLiteral("Select COM-Port first !"));
        return;
    }
    ui->BitBtn_Connect->setEnabled(false);
    const PortEntry &port = PortNumbers.at(chosen);
    m_session.connectPort(port.name, port.systemLocation);
    ui->Label70->hide();
    const QPixmap ship(QDir(m_map.dataFolder()).filePath(QStringLiteral("Ship_Symbol.jpg")));
    if (!ship.isNull())
        ui->Image_Logo->setPixmap(ship);
    for (QLineEdit *dimension : {ui->Edit_A, ui->Edit_B, ui->Edit_C, ui->Edit_D})
        dimension->show();
    ui->GroupBox_MarPin->hide();
    ui->GroupBox_Satellite->hide();
    ui->Edit_ProgDate->setText(nowText());
}

void TFormMain::BitBtn_DisconnectClick()
{
    m_session.disconnectPort();
}

void TFormMain::lineLost(const QString &)
{
    // The session has reset and says what happened; Connect is usable again.
    ui->BitBtn_Connect->setEnabled(ui->ComboBox_Port->currentIndex() >= 0);
}

void TFormMain::resetDisplay()
{
    for (QProgressBar *bar : {ui->ProgressBar_Connect, ui->ProgressBar_Save})
        bar->setValue(0);
    ui->BitBtn_Connect->setEnabled(true);
    ui->BitBtn_Disconnect->setEnabled(false);
    ui->BitBtn_Save->setEnabled(false);
    Shape_Country->setEnabled(true);
    setPanel(QStringLiteral("Disconnected"), {});
    for (QLineEdit *field :
         {ui->Edit_ShipsName, ui->Edit_ID_Unit, ui->Edit_ID_MMSI, ui->Edit_ID_Group, ui->Edit_Serial1, ui->Edit_Serial2,
          ui->Edit_IMO, ui->Edit_A, ui->Edit_B, ui->Edit_C, ui->Edit_D, ui->Edit_CallSign, ui->Edit_Destination})
        field->clear();
    ui->ComboBox_Type->setCurrentIndex(-1);
    historygrid::clearValues(ui->StringGrid_History);
    for (QLabel *picture : {ui->Image_Accu_0, ui->Image_Accu_025, ui->Image_Accu_050, ui->Image_Accu_075,
                            ui->Image_Accu_100, ui->Label_TrackData, ui->Label_VerifyMap_OK, ui->Label_VerifyMap_Fail})
        picture->hide();
    for (QLineEdit *dimension : {ui->Edit_A, ui->Edit_B, ui->Edit_C, ui->Edit_D})
        dimension->hide();
}

// ---- what the device reports ---------------------------------------------------

void TFormMain::showAnswer(const DeviceAnswer &answer)
{
    const int column = answer.historyColumn;
    std::visit(
        [&](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                // Acknowledgements and the like carry nothing to show.
            } else if constexpr (std::is_same_v<T, FlagValues>) {
                showFlag(answer.kind, v, column);
            } else if constexpr (std::is_same_v<T,
                                                DeviceTypeValues> || std::is_same_v<T, SecureValues> || std::is_same_v<T, SatExpandValues> || std::is_same_v<T, SatNumberValues> || std::is_same_v<T, BatteryValues> || std::is_same_v<T, TrackPageValues> || std::is_same_v<T, DeviceIdentityValues> || std::is_same_v<T, MapReferenceValues>) {
                showValues(v);
            } else {
                showValues(v, column);
            }
        },
        answer.values);
}

void TFormMain::showFlag(ResponseKind kind, const FlagValues &v, int column)
{
    QCheckBox *box = nullptr;
    switch (kind) {
    case ResponseKind::CarrierSense:
        box = ui->CheckBox_CS_en;
        break;
    case ResponseKind::TxPower:
        box = ui->CheckBox_HF_HiPwr;
        break;
    case ResponseKind::Dsc:
        box = ui->CheckBox_DSC_Alert;
        break;
    case ResponseKind::Bluetooth:
        box = ui->CheckBox_BTM_en;
        break;
    case ResponseKind::Msg27:
        box = ui->CheckBox_Msg27;
        break;
    case ResponseKind::SatSetup:
        box = ui->CheckBox_Sat_Enable;
        ui->GroupBox_Sat_Hali->show();
        break;
    default:
        return;
    }
    box->setChecked(v.on);
    writeHistory(v.history, column);
}

void TFormMain::showUnsolicited(const UnsolicitedAnswer &answer)
{
    if (answer.frequency) {
        chooseChannel(ui->ComboBox_Freq1, ui->Label_Freq1, answer.frequency->channel1);
        chooseChannel(ui->ComboBox_Freq2, ui->Label_Freq2, answer.frequency->channel2);
    }
}

void TFormMain::writeHistory(const HistoryCells &cells, int column)
{
    for (const HistoryCell &cell : cells)
        historygrid::setValue(ui->StringGrid_History, cell.row, column, cell.text);
}

void TFormMain::chooseChannel(QComboBox *list, QLabel *label, const ChannelChoice &choice)
{
    list->setCurrentIndex(choice.position.value_or(-1));
    label->setText(choice.label);
}

void TFormMain::showValues(const IdentityValues &v, int column)
{
    ui->Edit_Serial1->setText(v.unitId);
    ui->Edit_ID_Unit->setText(v.unitId);
    ui->Label_MMSI->setText(v.mmsiStatus);
    ui->Edit_IMO->setText(v.groupId);
    ui->Edit_ID_Group->setText(v.groupId);
    ui->Edit_Serial2->setText(v.mmsi);
    ui->Edit_ID_MMSI->setText(v.mmsi);
    writeHistory(v.history, column);
}

void TFormMain::showValues(const StaticDataValues &v, int column)
{
    ui->Edit_CallSign->setText(v.callSign);
    ui->Edit_ShipsName->setText(v.shipsName);
    ui->Edit_A->setText(v.a);
    ui->Edit_B->setText(v.b);
    ui->Edit_C->setText(v.c);
    ui->Edit_D->setText(v.d);
    writeHistory(v.history, column);
}

void TFormMain::showValues(const VoyageDataValues &v, int column)
{
    ui->ComboBox_Type->setCurrentIndex(v.typePosition);
    ui->Edit_Destination->setText(v.destination);
    writeHistory(v.history, column);
}

void TFormMain::showValues(const DeviceTypeValues &v)
{
    const auto types = deviceTypeButtons(*ui);
    if (v.device && *v.device >= 0 && *v.device < int(types.size()))
        types[std::size_t(*v.device)]->setChecked(true);
}

void TFormMain::showValues(const AdminValues &v, int column)
{
    writeHistory(v.history, column);
}

void TFormMain::showValues(const TamperValues &v, int column)
{
    ui->Edit_TamperKey->setText(v.key);
    ui->Label70->hide();
    ui->CheckBox_Bracket_Tamper->setChecked(v.bracketTamper);
    ui->GroupBox_Bracket->setVisible(v.bracketTamper);
    ui->Button_TeachIn->setVisible(v.bracketTamper);
    switch (v.mode) {
    case TamperMode::ManualReset:
        ui->RadioButton_TamperManReset->setChecked(true);
        break;
    case TamperMode::AutoReset:
        ui->RadioButton_TamperAutoReset->setChecked(true);
        break;
    case TamperMode::PairNew:
        ui->Label70->show();
        break;
    case TamperMode::Off:
    case TamperMode::Other:
        break;
    }
    if (v.turnOffAllowed)
        ui->RadioButton_BracketUsage0->setChecked(true);
    else
        ui->RadioButton_BracketUsage1->setChecked(true);
    writeHistory(v.history, column);
}

void TFormMain::showValues(const SecureValues &v)
{
    ui->Edit_StanagKey->setText(v.key);
    ui->CheckBox_Security_en->setChecked(v.enabled);
    if (v.stanag)
        ui->RadioButton_STANAG->setChecked(true);
    else
        ui->RadioButton_KVX->setChecked(true);
}

void TFormMain::showValues(const GpsTamperValues &v, int column)
{
    ui->CheckBox_GPS_Tamp_en->setChecked(v.gpsTamper);
    ui->CheckBox_SupplyTamper->setChecked(v.supplyTamper);
    ui->RadioGroup_SupplyType->setItemIndex(v.supplyTypePosition);
    writeHistory(v.history, column);
    RadioGroup_SupplyTypeClick();
}

void TFormMain::showValues(const ProxValues &v, int column)
{
    ui->Edit_ProxRadius->setText(v.radiusText);
    if (v.hasDetails) {
        ui->ComboBox_ProxDist->setCurrentIndex(v.distancePosition);
        ui->ComboBox_ProxTime->setCurrentIndex(v.intervalPosition);
        ui->CheckBox_ProxEnable->setChecked(v.enabled);
    }
    writeHistory(v.history, column);
}

void TFormMain::showValues(const GeofenceValues &v, int column)
{
    ui->Edit_GeoRadius->setText(v.radiusText);
    ui->CheckBox_FenceEnable->setChecked(v.enabled);
    writeHistory(v.history, column);
}

void TFormMain::showValues(const RepRateValues &v, int column)
{
    ui->ComboBox_RepRate_D->setCurrentIndex(v.distancePosition);
    ui->ComboBox_RepR_T->setCurrentIndex(v.intervalPosition);
    ui->ComboBox_RR_PA->setCurrentIndex(v.intervalPosition);
    writeHistory(v.history, column);
}

void TFormMain::showValues(const FrequencyValues &v, int column)
{
    chooseChannel(ui->ComboBox_Freq1, ui->Label_Freq1, v.channel1);
    chooseChannel(ui->ComboBox_Freq2, ui->Label_Freq2, v.channel2);
    ui->CheckBox_AIS_ALT->setChecked(v.aisSart);
    if (v.aisSart)
        ui->CheckBox_DSC_Alert->show();
    else
        ui->CheckBox_DSC_Alert->setChecked(false);
    writeHistory(v.history, column);
    CheckBox_AIS_ALTClick();
}

void TFormMain::showValues(const MarPinValues &v, int column)
{
    ui->CheckBox_MarPin->setChecked(v.enabled);
    chooseChannel(ui->ComboBox_ASM1, ui->Label_ASM1, v.channel1);
    chooseChannel(ui->ComboBox_ASM2, ui->Label_ASM2, v.channel2);
    ui->ComboBox_RepT_MarPin_MO->setCurrentIndex(v.movingPosition);
    ui->ComboBox_RepT_MarPin_NM->setCurrentIndex(v.nonMovingPosition);
    writeHistory(v.history, column);
    ui->GroupBox_MarPin->show();
}

void TFormMain::showValues(const SatExpandValues &v)
{
    ui->ComboBox_RepSat_T->setCurrentIndex(v.position);
    ui->GroupBox_Sat_Hali->show();
}

void TFormMain::showValues(const SatNumberValues &v)
{
    ui->Edit_Thuraya_Number->setText(v.number);
    ui->GroupBox_Thuraya->show();
    ui->Memo4->show();
}

void TFormMain::showValues(const BatteryValues &v)
{
    setStatusText(ui->Label_AkkuCap, v.text);
    const std::array<std::pair<BatteryPicture, QLabel *>, 5> pictures = {
        {{BatteryPicture::Accu0, ui->Image_Accu_0},
         {BatteryPicture::Accu25, ui->Image_Accu_025},
         {BatteryPicture::Accu50, ui->Image_Accu_050},
         {BatteryPicture::Accu75, ui->Image_Accu_075},
         {BatteryPicture::Accu100, ui->Image_Accu_100}}};
    for (const auto &[which, label] : pictures)
        label->setVisible(which == v.picture);
}

void TFormMain::showValues(const MapChecksumValues &v, int column)
{
    ui->Edit_MapVer_KRV->setText(v.text);
    writeHistory(v.history, column);
    if (m_session.mapVerifyActive())
        ui->Memo_ChkSum_KRV->setPlainText(v.memoLines.join(QLatin1Char('\n')));
}

void TFormMain::showValues(const TrackPageValues &v)
{
    ui->Edit_TrackPage->setText(v.page);
}

void TFormMain::showValues(const DeviceIdentityValues &v)
{
    m_prompts->message(Prompts::Icon::Information, QString::fromLatin1(kDeviceInfoCaption), v.messageText);
}

void TFormMain::showValues(const MapReferenceValues &v)
{
    ui->Edit_MapReference_Dev->setText(v.reference);
    setWindowTitle(QString::fromLatin1(kProgramTitle) + QStringLiteral("  Programmed Map: ") + v.identifiedName);
}

// ---- service ---------------------------------------------------------------

void TFormMain::Shape_DebugClick()
{
    Shape_Debug->setEnabled(false);
    if (m_terminal) {
        m_terminal->show();
        m_terminal->raise();
    }
    if (!m_session.trafficLogOpen())
        m_session.openTrafficLog(datafolders::writableFolder());
    if (!m_session.isOpen()) {
        const int chosen = ui->ComboBox_Port->currentIndex();
        QString error;
        if (chosen < 0 || chosen >= PortNumbers.size())
            error = QStringLiteral("Select COM-Port first !");
        else if (m_session.openForService(PortNumbers.at(chosen).name, PortNumbers.at(chosen).systemLocation, &error))
            return;
        else if (error.isEmpty())
            error = QStringLiteral("The port %1 could not be opened.").arg(PortNumbers.at(chosen).name);
        // The terminal stays open; closing it makes the click area usable again.
        m_prompts->message(Prompts::Icon::Critical, QStringLiteral("ERROR"),
                           QStringLiteral("Could not open COM-Port.\r\n") + error
                               + QStringLiteral("\r\nThen close the terminal and click again to open the port."));
    }
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    BitBtn_DisconnectClick();
    m_busyCursor.set(false);
    if (m_terminal)
        m_terminal->hide();
    QMainWindow::closeEvent(event);
    emit closed();
}
