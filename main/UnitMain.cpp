/*
 * Builds the main window and wires every panel to the device session and to each other. The
 * constructor creates the five pages, adds them as tabs, builds the answer display over them and
 * then creates the panels, which reach the pages through this window. Session signals feed
 * progress bars, indicators, answers and messages. Message boxes are queued so they open only
 * after the session's handler has returned. The window's prompts start as its own on-screen
 * prompts, and setPrompts hands any replacement on to the panels that keep their own reference.
 */
#include "main/UnitMain.h"

#include "ui_AdminPage.h"
#include "ui_CreateMapPage.h"
#include "ui_HistoryPage.h"
#include "ui_ParametersPage.h"
#include "ui_StaticPage.h"
#include "ui_UnitMain.h"

#include "config/DataFolders.h"
#include "config/StagedRecord.h"
#include "device/FixedLists.h"
#include "main/AccessLevelPanel.h"
#include "main/AdminPage.h"
#include "main/AnswerDisplay.h"
#include "main/ChangeIndicator.h"
#include "main/ConnectionGroup.h"
#include "main/CreateMapPage.h"
#include "main/FormValues.h"
#include "main/HistoryPage.h"
#include "main/HowToConnectPicture.h"
#include "main/ListFill.h"
#include "main/MainExchanges.h"
#include "main/ParametersPage.h"
#include "main/ProgramVersion.h"
#include "main/ServicePanel.h"
#include "main/StaticPage.h"
#include "main/TerminalPanel.h"
#include "main/TrackPanel.h"
#include "main/UpdateMenu.h"
#include "main/UserSettingsPanel.h"
#include "ui/ClickArea.h"
#include "ui/WidgetPrompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QPixmap>
#include <QScreen>

namespace {

// The current date and time in the one form the device is given it.
QString nowText()
{
    // Uses the same formatting as stageWindow, so the date shown at first showing matches what a
    // write records.
    return programmingDateText(QDateTime::currentDateTime());
}

} // namespace

// Members initialise in declaration order, and m_ownPrompts comes before m_prompts, so m_prompts
// can take the owned object's address here.
TFormMain::TFormMain(DeviceSession &session, MapDocument &map, QWidget *parent)
    : QMainWindow(parent),
      ui(new Ui::TFormMain),
      m_session(session),
      m_map(map),
      m_ownPrompts(std::make_unique<WidgetPrompts>(this)),
      m_prompts(m_ownPrompts.get())
{
    ui->setupUi(this);
    // The pages, in tab order; each page's caption is its window title.
    m_static = new StaticPage(ui->PageControl);
    m_admin = new AdminPage(ui->PageControl);
    m_parameters = new ParametersPage(ui->PageControl);
    m_createMapPage = new CreateMapPage(m_session, m_region, m_map, ui->PageControl);
    m_history = new HistoryPage(ui->PageControl);
    // The list order is the tab order: Static, Admin, Parameters, Create Map, History.
    const QList<QWidget *> tabs{m_static, m_admin, m_parameters, m_createMapPage, m_history};
    for (QWidget *page : tabs)
        ui->PageControl->addTab(page, page->windowTitle());
    m_menu = MainMenu{ui->PageControl, ui->Update1, ui->SystemData1, ui->MenuItem_Help};
    AnswerLinks answerLinks;
    answerLinks.frequencyShown = [this] { CheckBox_AIS_ALTClick(); };
    answerLinks.deviceInformation = [this](const QString &text) {
        m_prompts->message(Prompts::Icon::Information, QString::fromLatin1(kDeviceInfoCaption), text);
    };
    answerLinks.mapIdentified = [this](const QString &name) {
        setWindowTitle(QString::fromLatin1(kProgramTitle) + QStringLiteral("  Programmed Map: ") + name);
    };
    // Built only after all five pages exist, because pages() dereferences each page pointer.
    m_answers = std::make_unique<AnswerDisplay>(pages(), std::move(answerLinks));
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    // The menu bar's height is added so that the part of the window below it is 540 high.
    resize(792, 540 + menuBar()->sizeHint().height());
    // Subtracting the window's own centre from the screen's centre gives the top-left corner that
    // centres the window.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The window pictures lie beside the region data.
    const QPixmap howTo(QDir(m_map.dataFolder()).filePath(QStringLiteral("HowToConnect.jpg")));
    // A missing or unreadable file gives a null pixmap, and the drawn picture is used instead.
    // Scaling keeps the aspect ratio, so a 600x400 file becomes 255x170.
    m_static->ui->Image_HowToConnect->setPixmap(
        howTo.isNull() ? howToConnectPicture(QSize(300, 170))
                       : howTo.scaled(QSize(300, 170), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    // The data folder is passed as a lambda, so the group reads the folder current at the time of
    // use, not at construction.
    m_connection = new ConnectionGroup(
        *m_static, m_session, [this] { return m_map.dataFolder(); }, this);
    m_connection->setPrompts(*m_prompts);
    connect(m_connection, &ConnectionGroup::connecting, this, &TFormMain::connecting);
    m_terminal = new TerminalPanel(m_session, m_static->terminalArea(), *m_connection, this);
    m_terminal->setPrompts(*m_prompts);
    connect(ui->MenuItem_Exit, &QAction::triggered, this, &QWidget::close);
    connect(&m_static->regionArea(), &ClickArea::clicked, this, &TFormMain::Shape_CountryMouseDown);

    connect(&m_access, &AccessState::serviceModeChanged, m_terminal, &TerminalPanel::setKeysShown);

    // Creation sequence.
    ui->PageControl->setCurrentWidget(m_static);
    setAdministratorLevel();
    // Must come before the connect of BitBtn_CreateMap to CreateMapPage below. Qt calls slots in
    // connection order, so the window switches to the page before the page's own handler runs.
    connectCouplings();
    m_exchanges = new MainExchanges(*this, m_session);
    m_trackPanel = new TrackPanel(*this, m_session, m_map);
    m_updateMenu = new UpdateMenu(*m_static, *ui->Update1, m_session, m_access, m_busyCursor, this);
    m_userSettings = new UserSettingsPanel(*this, datafolders::writableFolder());
    m_accessLevels = new AccessLevelPanel(*this, m_static->passwordArea(), m_static->terminalArea());
    connect(m_accessLevels, &AccessLevelPanel::transmittedShownChanged, m_terminal,
            &TerminalPanel::setTransmittedShown);
    m_services = new ServicePanel(*this, m_session);
    // After the window's own handler, which opens the page.
    connect(m_admin->ui->BitBtn_CreateMap, &QPushButton::clicked, m_createMapPage,
            &CreateMapPage::BitBtn_CreateMapClick);
    m_createMapPage->programming().setPrompts(*m_prompts);
    // The lambda reads the access state at each call, so a later change of level is picked up.
    m_createMapPage->programming().adminStamp = [this] { return m_access.adminStamp(); };
    connect(
        &m_createMapPage->programming(), &MapProgramming::failed, this,
        [this](const QString &text) { showMessage(MessageKind::Error, QStringLiteral("Error"), text); },
        Qt::QueuedConnection);
    connectSession();
}

TFormMain::~TFormMain()
{
    // Cuts every connection from the session to this window before ui is deleted, since the
    // session outlives the window.
    m_session.disconnect(this);
    delete ui;
}

void TFormMain::connectSession()
{
    DeviceSession *s = &m_session;
    // Boxes open after the session's handler has returned, never inside it.
    connect(s, &DeviceSession::message, this, &TFormMain::showMessage, Qt::QueuedConnection);
    connect(s, &DeviceSession::busyChanged, this, &TFormMain::busyChanged);
    connect(s, &DeviceSession::progress, this, [this](const ExchangeProgress &p) {
        // The step machine's step, modulo the bars' maximum; hidden at rest.
        for (QProgressBar *bar : {m_static->ui->ProgressBar_Connect, m_admin->ui->ProgressBar_Save}) {
            // With a maximum of 100, step 230 shows 30; step 0 hides both bars.
            bar->setVisible(p.step != 0);
            bar->setValue(p.step % bar->maximum());
        }
        // The positive-maximum check keeps the division valid. For example, value 37 of maximum
        // 148 gives 25 percent.
        if (p.kind == ExchangeKind::CommandList && p.maximum > 0)
            m_admin->ui->ProgressBar_TrackProg->setValue(int(p.value * 100 / p.maximum));
    });
    connect(s, &DeviceSession::exchangeEnded, this, &TFormMain::showResult);
    connect(s, &DeviceSession::answered, this, [this](const DeviceAnswer &answer) { m_answers->show(answer); });
    connect(s, &DeviceSession::unsolicited, this, [this](const UnsolicitedAnswer &answer) { m_answers->show(answer); });
    connect(s, &DeviceSession::indicatorChanged, this, [this](IndicatorId id, const IndicatorState &state) {
        // The widget is found by the object name listed in the indicator table.
        ChangeIndicator *button = indicatorWidget(id);
        button->setEnabled(state.enabled);
        button->setChecked(state.down);
    });
    // Both pages receive the same report and each shows or hides its own group.
    connect(s, &DeviceSession::optionalGroupReported, m_admin, &AdminPage::setGroupVisible);
    connect(s, &DeviceSession::optionalGroupReported, m_parameters, &ParametersPage::setGroupVisible);
    connect(s, &DeviceSession::tamperAcknowledged, this, [this] { m_admin->ui->Label70->show(); });
    connect(&m_region, &RegionChoice::expectedMapReferenceChanged, m_createMapPage->ui->Edit_MapReference_HDD,
            &QLineEdit::setText);
    connect(s, &DeviceSession::disconnected, this, &TFormMain::resetDisplay);
    // The region map file is read again for the next connection.
    connect(s, &DeviceSession::disconnected, &m_map, &MapDocument::forgetRegion);
    // The signal fires only on a change, so the current reference is copied once here.
    m_createMapPage->ui->Edit_MapReference_HDD->setText(m_region.expectedMapReference());
}

MainPages TFormMain::pages() const
{
    // Valid only once the constructor has created all five pages.
    return MainPages{*m_static, *m_admin, *m_parameters, *m_createMapPage, *m_history};
}

void TFormMain::setAdministratorLevel()
{
    // The administrator level shows the Admin and History tabs and hides Parameters and Create
    // Map. Both interval lists are cut to their first kIntervalItemsAdmin entries.
    m_access.setAdminMode(true);
    QTabWidget *pages = ui->PageControl;
    pages->setTabVisible(pages->indexOf(m_admin), true);
    pages->setTabVisible(pages->indexOf(m_createMapPage), false);
    pages->setTabVisible(pages->indexOf(m_parameters), false);
    pages->setTabVisible(pages->indexOf(m_history), true);
    m_static->ui->BitBtn_Save->show();
    ui->Update1->setEnabled(true);
    m_admin->ui->Edit_Serial1->setReadOnly(false);
    m_static->ui->ComboBox_Type->setEnabled(true);
    const QStringList intervals = intervalList().items.mid(0, kIntervalItemsAdmin);
    fillList(m_parameters->ui->ComboBox_RepR_T, intervals);
    fillList(m_parameters->ui->ComboBox_ProxTime, intervals);
    m_static->ui->ComboBox_RR_PA->setEnabled(true);
}

void TFormMain::connectCouplings()
{
    // The speed note of the Parameters page follows the MarPin interval lists as well.
    for (QComboBox *list : {m_admin->ui->ComboBox_RepT_MarPin_MO, m_admin->ui->ComboBox_RepT_MarPin_NM})
        connect(list, &QComboBox::currentIndexChanged, m_parameters, &ParametersPage::intervalChanged);
    connect(m_admin->ui->CheckBox_AIS_ALT, &QCheckBox::clicked, this, &TFormMain::CheckBox_AIS_ALTClick);
    connect(m_admin->ui->CheckBox_DSC_Alert, &QCheckBox::clicked, this, &TFormMain::CheckBox_AIS_ALTClick);
    // Only the Static and Admin pages have a handler when they become the current tab.
    connect(ui->PageControl, &QTabWidget::currentChanged, this, [this] {
        QWidget *page = ui->PageControl->currentWidget();
        if (page == m_static)
            TabSheet_StaticShow();
        else if (page == m_admin)
            TabSheet_AdminShow();
    });
    connect(m_admin->ui->BitBtn_MapSetup, &QPushButton::clicked, this, &TFormMain::BitBtn_MapSetupClick);
    connect(m_parameters->ui->BitBtn1, &QPushButton::clicked, this, &TFormMain::BitBtn1Click);
    connect(m_parameters->ui->BitBtn_Map_OK, &QPushButton::clicked, this, &TFormMain::BackToAdminClick);
    connect(m_createMapPage->ui->BitBtn_Create_OK, &QPushButton::clicked, this, &TFormMain::BackToAdminClick);
    connect(m_admin->ui->BitBtn_CreateMap, &QPushButton::clicked, this, &TFormMain::BitBtn_CreateMapClick);
}

ChangeIndicator *TFormMain::indicatorWidget(IndicatorId id) const
{
    return findChild<ChangeIndicator *>(QString::fromLatin1(indicatorRow(id).objectName));
}

QList<ChangeIndicator *> TFormMain::changeIndicators() const
{
    QList<ChangeIndicator *> all;
    // The result follows the indicator table's order, one widget per row.
    for (const IndicatorRow &row : indicatorTable())
        all.append(indicatorWidget(row.id));
    return all;
}

// ---- first showing ---------------------------------------------------------

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Later showings, such as after a restore, skip FormShow. Shape_CountryMouseDown repeats it on
    // purpose.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFormMain::FormShow()
{
    m_static->ui->Edit_ProgDate->setText(nowText());
    // The access state receives the same text as the field.
    m_access.setProgDate(m_static->ui->Edit_ProgDate->text());
    m_terminal->place();
    m_admin->ui->GroupBox_MarPin->hide();
    m_admin->ui->GroupBox_Satellite->hide();
    ui->SystemData1->setVisible(true);
    ui->SystemData1->setEnabled(true);
    m_admin->ui->Edit_Serial2->setReadOnly(false);
    m_exchanges->showDefaults();
    // The region choice runs last and only when the program's start has set it.
    if (chooseRegion)
        chooseRegion();
}

void TFormMain::Shape_CountryMouseDown()
{
    FormShow();
}

// ---- couplings -------------------------------------------------------------

void TFormMain::CheckBox_AIS_ALTClick()
{
    const QList<QWidget *> alertControls = {m_static->ui->Label_ID_Unit, m_admin->ui->Label_Serial1,
                                            m_admin->ui->Edit_Serial1, m_static->ui->Edit_ID_Unit,
                                            m_admin->ui->CheckBox_DSC_Alert};
    // Checking the box shows the alert controls. Button1 follows the DSC alert box only while
    // RadioButton_DT0 is checked; otherwise it keeps its state. Unchecking hides the controls and
    // Button1 and unchecks the DSC alert box.
    if (m_admin->ui->CheckBox_AIS_ALT->isChecked()) {
        for (QWidget *w : alertControls)
            w->show();
        if (m_admin->ui->RadioButton_DT0->isChecked())
            m_admin->ui->Button1->setVisible(m_admin->ui->CheckBox_DSC_Alert->isChecked());
    } else {
        for (QWidget *w : alertControls)
            w->hide();
        m_admin->ui->CheckBox_DSC_Alert->setChecked(false);
        m_admin->ui->Button1->hide();
    }
}

void TFormMain::askToSaveChangedRadius(bool runEventLoopAgain)
{
    if (!m_radiusChangedInMap)
        return;
    const Prompts::Button answer = m_prompts->question(
        Prompts::Icon::Information, QStringLiteral("Save Settings"),
        QStringLiteral("Settings of Geofence or Coastal Zone have changed! Do you want to save them now ?"),
        Prompts::Yes | Prompts::No | Prompts::Cancel);
    // The flag clears whatever the answer, so No or Cancel drops the question until the map window
    // sets it again.
    m_radiusChangedInMap = false;
    if (answer != Prompts::Yes)
        return;
    if (runEventLoopAgain)
        QCoreApplication::processEvents();
    if (administratorSave)
        administratorSave();
}

void TFormMain::TabSheet_StaticShow()
{
    // Lets the tab switch finish painting before any question box opens.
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
    ui->PageControl->setCurrentWidget(m_parameters);
}

void TFormMain::BitBtn1Click()
{
    // When the tab actually changes, currentChanged fires at once and TabSheet_AdminShow may ask
    // about the radius before the save below.
    ui->PageControl->setCurrentWidget(m_admin);
    QCoreApplication::processEvents();
    if (administratorSave)
        administratorSave();
}

void TFormMain::BackToAdminClick()
{
    // The switch already runs TabSheet_AdminShow, which clears the flag. This second call
    // therefore asks only if the tab did not change.
    ui->PageControl->setCurrentWidget(m_admin);
    QCoreApplication::processEvents();
    askToSaveChangedRadius(false);
}

void TFormMain::BitBtn_CreateMapClick()
{
    // Runs before CreateMapPage's own handler, which is connected later for the same click.
    m_createMapPage->ui->BitBtn_ProgMap->show();
    m_createMapPage->ui->BitBtn_VerifyMap->show();
    ui->PageControl->setCurrentWidget(m_createMapPage);
}

void TFormMain::setTerminalLinks(TerminalLinks links)
{
    m_terminal->setLinks(std::move(links));
}

void TFormMain::terminalClosed()
{
    m_terminal->terminalClosed();
}

void TFormMain::setPasswordOpener(std::function<void()> open)
{
    m_accessLevels->setPasswordOpener(std::move(open));
}

void TFormMain::applyAccessLevel(AccessLevel level)
{
    m_accessLevels->apply(level);
}

void TFormMain::setMothershipOpener(std::function<void()> open)
{
    m_services->setMothershipOpener(std::move(open));
}

void TFormMain::setUpdateWindow(QWidget *window)
{
    m_updateMenu->setWindow(window);
}

// ---- messages ----------------------------------------------------------------

void TFormMain::setPrompts(Prompts &prompts)
{
    // The owned prompts stay alive, so switching back to them later remains possible.
    m_prompts = &prompts;
    m_connection->setPrompts(prompts);
    m_terminal->setPrompts(prompts);
    m_createMapPage->programming().setPrompts(prompts);
}

void TFormMain::showMessage(MessageKind kind, const QString &caption, const QString &text)
{
    // Each message kind maps to one icon, and the caption passes through unchanged.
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

void TFormMain::showResult(const ExchangeResult &result)
{
    const ExchangeOutcome &outcome = outcomeOf(result);
    // Results of update, configuration and configuration reads show no box here.
    switch (kindOf(result)) {
    case ExchangeKind::Update:
    case ExchangeKind::Configuration:
    case ExchangeKind::ReadConfiguration:
        return;
    default:
        break;
    }
    // An outcome that is not to be told shows nothing.
    if (!outcome.told())
        return;
    // The flag and text are copied into the queued lambda, so it no longer depends on `result`.
    const bool completed = outcome.completed();
    const QString text = outcome.reason;
    // Boxes open after the session's handler has returned, never inside it.
    QMetaObject::invokeMethod(
        this,
        [this, completed, text] {
            showMessage(completed ? MessageKind::Information : MessageKind::Error,
                        completed ? QStringLiteral("Information") : QStringLiteral("Error"), text);
        },
        Qt::QueuedConnection);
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
    // When there is no user settings panel yet, null is passed as the settings source.
    const StageResult staged =
        stageRecord(values, base, m_access.adminId(), programmingDateText(QDateTime::currentDateTime()),
                    m_userSettings ? m_userSettings->loadedFrom() : nullptr);
    // The staged values go back into the window even when staging fails.
    writeFormValues(pages(), staged.shown);
    // The Msg27 note appears before any error.
    if (!staged.msg27Note.isEmpty())
        m_prompts->message(Prompts::Icon::Critical, QStringLiteral("Information."), staged.msg27Note);
    if (!staged.ok) {
        if (!staged.error.isEmpty())
            showError(staged.error);
        return staged;
    }
    // These fields change only on success; the access state itself is untouched here.
    m_static->ui->Edit_AdminID->setText(staged.adminId);
    m_static->ui->Edit_ProgDate->setText(staged.progDate);
    if (staged.showMothershipButton)
        m_admin->ui->Button1->show();
    return staged;
}

// ---- connection ------------------------------------------------------------

void TFormMain::connecting()
{
    // These hide at each new connection. optionalGroupReported and tamperAcknowledged can show
    // them again.
    m_admin->ui->Label70->hide();
    m_admin->ui->GroupBox_MarPin->hide();
    m_admin->ui->GroupBox_Satellite->hide();
}

void TFormMain::busyChanged(bool busy)
{
    m_busyCursor.set(busy);
    // While an exchange runs, nothing may start another one.
    for (QWidget *w :
         {static_cast<QWidget *>(m_static->ui->BitBtn_Save), static_cast<QWidget *>(m_admin->ui->Button_Save_Admin),
          static_cast<QWidget *>(m_admin->ui->Button_Get_Admin), static_cast<QWidget *>(m_history->ui->Button_History),
          static_cast<QWidget *>(m_admin->ui->Button_TeachIn), static_cast<QWidget *>(m_admin->ui->Button_SetTrack),
          static_cast<QWidget *>(m_parameters->ui->BitBtn1)})
        w->setEnabled(!busy
                      && (w != m_static->ui->BitBtn_Save || m_session.connectionState() == ConnectionState::Connected));
}

void TFormMain::resetDisplay()
{
    // Runs on every session disconnect and clears the device values shown on each page.
    m_connection->reset();
    m_static->clearDeviceValues();
    m_admin->clearDeviceValues();
    m_history->clearValues();
    m_createMapPage->clearVerdict();
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // The port closes before the terminal hides and before closed() tells the program to end.
    m_session.disconnectPort();
    m_busyCursor.set(false);
    m_terminal->hide();
    QMainWindow::closeEvent(event);
    emit closed();
}

#include "moc_UnitMain.cpp"
