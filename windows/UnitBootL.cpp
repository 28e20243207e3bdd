/*
 * A modal dialog for firmware updates and the device's configuration record, driven entirely by
 * the DeviceSession. Its buttons start runs on the session (update, configuration write,
 * configuration read), and the session reports back through signals: log lines, message boxes,
 * progress, the configuration CRC, device answers and the end of an exchange. Message boxes are
 * queued and shown only after the handler that raised them returns, one after another. The end of
 * a run closes the window, but only once every queued message has been shown. While a run is
 * going, the buttons that start runs are disabled.
 */
#include "windows/UnitBootL.h"

#include "ui_UnitBootL.h"

#include "device/ResponseStatus.h"
#include "session/DeviceSession.h"
#include "firmware/ConfigRecord.h"
#include "firmware/TransferTimeText.h"
#include "firmware/UpdateFile.h"
#include "ui/StatusText.h"
#include "ui/WidgetPrompts.h"

#include <QDate>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>

namespace {

// Set as the window title each time the window is shown.
constexpr char kCaption[] = "KORVEX (R210/215) - Firmware Update";
// The grid is fixed to these sizes: 120 + 200 + 4 pixels wide and the row count times 24, plus 10,
// pixels high.
constexpr int kNameColumnWidth = 120;
constexpr int kValueColumnWidth = 200;
constexpr int kGridRowHeight = 24;


// Error maps to the critical icon; a value outside the listed cases falls back to no icon.
Prompts::Icon boxIcon(BootloaderMessage::Icon icon)
{
    switch (icon) {
    case BootloaderMessage::Icon::Information:
        return Prompts::Icon::Information;
    case BootloaderMessage::Icon::Warning:
        return Prompts::Icon::Warning;
    case BootloaderMessage::Icon::Error:
        return Prompts::Icon::Critical;
    }
    return Prompts::Icon::None;
}

// The greeting reports the software version as "SW:4.07".
QString versionOfGreeting(const QString &field)
{
    // A field without the prefix is passed through unchanged.
    return field.startsWith(QLatin1String("SW:")) ? field.mid(3) : field;
}

} // namespace

// The dialog owns its own prompts, parented on itself; m_prompts points at them.
TForm_BootL::TForm_BootL(DeviceSession &session, QWidget *parent)
    : QDialog(parent),
      ui(new Ui::TForm_BootL),
      m_session(session),
      m_ownPrompts(std::make_unique<WidgetPrompts>(this)),
      m_prompts(m_ownPrompts.get())
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    resize(661, 450);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ui->Memo_Log->setFont(mono);
    QFont small = mono;
    // The update memo uses a font two points smaller, but never below 6 pt: 10 pt gives 8 pt, and
    // 7 pt gives 6 pt.
    small.setPointSizeF(qMax(6.0, mono.pointSizeF() - 2));
    ui->Memo_Update->setFont(small);
    // The three status labels start out empty.
    for (QLabel *status : {ui->Panel_SW_old, ui->Panel_SW_new, ui->Label_Transfer})
        setStatusText(status, QString());

    OpenDialog_KVX.title = QStringLiteral("Open update file");
    OpenDialog_KVX.objectName = QStringLiteral("OpenDialog_KVX");
    OpenDialog_KVX.filter = QStringLiteral("kvx (*.kvx)");

    connect(&m_session, &DeviceSession::bootloaderLog, this, &TForm_BootL::addLog);
    connect(&m_session, &DeviceSession::bootloaderMessage, this, &TForm_BootL::showMessage);
    connect(&m_session, &DeviceSession::progress, this, &TForm_BootL::showProgress);
    connect(&m_session, &DeviceSession::bootloaderConfigCrc, this, &TForm_BootL::showConfigCrc);
    // A run's messages came as it went; its end closes the window.
    connect(&m_session, &DeviceSession::exchangeEnded, this, [this](const ExchangeResult &result) {
        const ExchangeKind kind = kindOf(result);
        if (kind == ExchangeKind::Update || kind == ExchangeKind::Configuration)
            runEnded();
    });

    connect(ui->BitBtnOpenCrypt, &QPushButton::clicked, this, &TForm_BootL::BitBtnOpenCryptClick);
    connect(ui->BitBtn_Info, &QPushButton::clicked, this, &TForm_BootL::BitBtn_InfoClick);
    connect(ui->BitBtn_Send, &QPushButton::clicked, this, &TForm_BootL::BitBtn_SendClick);
    connect(ui->BitBtn_SendConfig, &QPushButton::clicked, this, &TForm_BootL::BitBtn_SendConfigClick);
    connect(ui->BitBtn_ReadConf, &QPushButton::clicked, this, &TForm_BootL::BitBtn_ReadConfClick);
    connect(ui->Button_Now, &QPushButton::clicked, this, &TForm_BootL::Button_NowClick);
    // Answers arrive for any exchange; takeAnswer keeps only the identity ones and ignores the
    // rest.
    connect(&m_session, &DeviceSession::answered, this, &TForm_BootL::takeAnswer);
    connect(&m_session, &DeviceSession::connectionChanged, this, &TForm_BootL::updateButtons);

    // The version starts as the session's stored record and is later replaced by device answers.
    m_deviceVersion = m_session.deviceRecord().SWver;
    setUpGrid();
    updateButtons();
}

TForm_BootL::~TForm_BootL()
{
    // Every session connection to this dialog is cut before the form is deleted, so no late signal
    // reaches a dialog that is half destroyed.
    m_session.disconnect(this);
    delete ui;
}

const BootloaderRun &TForm_BootL::run() const
{
    // The run's state lives in the session, so each check reads it afresh rather than keeping a
    // copy.
    return m_session.bootloaderRun();
}

// ---- showing and closing ------------------------------------------------------

void TForm_BootL::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show made by the program runs FormShow; a show from the window system does not open
    // the port again or reset the grid.
    if (!event->spontaneous())
        FormShow();
}

void TForm_BootL::FormShow()
{
    setWindowTitle(QString::fromLatin1(kCaption));
    showDeviceVersion();
    QTabWidget *pages = ui->PageControl_BootL;
    // The configuration tab appears only when serviceMode is set and returns true; otherwise the
    // bootloader tab is made current, so a hidden tab is never left current.
    const bool service = serviceMode && serviceMode();
    pages->setTabVisible(pages->indexOf(ui->TabSheet_Config), service);
    if (!service)
        pages->setCurrentWidget(ui->TabSheet_BootL);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    if (!m_session.isOpen()) {
        QString error;
        // The port is opened only when a location is known; with none, openForService is skipped
        // and the error stays empty, so the generic text below is used.
        const bool opened = !m_session.portLocation().isEmpty()
                         && m_session.openForService(m_session.portName(), m_session.portLocation(), &error);
        if (!opened) {
            if (error.isEmpty())
                error = QStringLiteral("No port has been connected yet: choose the port in the main window and "
                                       "press \"Connect\" first.");
            message(Prompts::Icon::Critical, QStringLiteral("ERROR"),
                    QStringLiteral("Could not open COM-Port for bootloader.\r\n") + error);
            // The window closes only after the error box has been shown.
            closeWhenMessagesShown();
        }
    }
    // The grid is rebuilt on each show, so values typed earlier are replaced by the initial values
    // for today's date.
    setUpGrid();
    updateButtons();
}

void TForm_BootL::done(int result)
{
    // Closing during an update asks first; answering No keeps the window open, unless the run
    // ended while the question was open.
    if (run().isUpdateRun()) {
        const bool stop =
            confirm(QStringLiteral("Warning"),
                    QStringLiteral("The update is still running. Stopping it now can leave the device without "
                                   "working firmware.\r\nStop the update and close the window?"));
        // The run may have ended while the question was open.
        if (!stop && run().isUpdateRun())
            return;
        // The stop is logged only if the update is still running after the Yes.
        if (run().isUpdateRun())
            addLog(QStringLiteral("Update stopped by the user."));
    }
    // Any pending close is dropped because the window closes now; endUpdate is called on every
    // close, not only during a run.
    m_closeWhenMessagesShown = false;
    m_session.endUpdate();
    updateButtons();
    QDialog::done(result);
    emit closed();
}

void TForm_BootL::closeWhenMessagesShown()
{
    // While messages are showing or still queued, closing is left to showPendingMessages, which
    // closes once the queue is empty.
    if (m_showingMessages || !m_pendingMessages.isEmpty()) {
        m_closeWhenMessagesShown = true;
        return;
    }
    // Never from inside the handler that ended the run.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// ---- the grid ------------------------------------------------------------------

void TForm_BootL::setUpGrid()
{
    QTableWidget *grid = ui->StringGrid_Config;
    // Column 0 holds the row names, which can be selected but not edited; column 1 holds the
    // editable values.
    grid->setRowCount(configgrid::kRowCount);
    grid->setColumnCount(2);
    grid->setColumnWidth(0, kNameColumnWidth);
    grid->setColumnWidth(1, kValueColumnWidth);
    for (int row = 0; row < configgrid::kRowCount; ++row)
        grid->setRowHeight(row, kGridRowHeight);
    grid->setFixedSize(kNameColumnWidth + kValueColumnWidth + 4, configgrid::kRowCount * kGridRowHeight + 10);

    // The initial values depend on today's date.
    const auto values = configgrid::initialValues(QDate::currentDate());
    for (int row = 0; row < configgrid::kRowCount; ++row) {
        auto *name = new QTableWidgetItem(QString::fromLatin1(configgrid::kRowNames[std::size_t(row)]));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, 0, name);
        setGridText(row, values[std::size_t(row)]);
    }
}

QString TForm_BootL::gridText(int row) const
{
    // A missing value cell reads as an empty string.
    const QTableWidgetItem *item = ui->StringGrid_Config->item(row, 1);
    return item ? item->text() : QString();
}

void TForm_BootL::setGridText(int row, const QString &text)
{
    QTableWidget *grid = ui->StringGrid_Config;
    // The existing value cell is reused; a new one is made only when the row has none yet.
    if (QTableWidgetItem *item = grid->item(row, 1))
        item->setText(text);
    else
        grid->setItem(row, 1, new QTableWidgetItem(text));
}

// ---- the update file -----------------------------------------------------------

void TForm_BootL::BitBtnOpenCryptClick()
{
    const QString path = m_prompts->openFile(OpenDialog_KVX);
    if (path.isEmpty())
        return;
    // The file's folder is remembered, so the next open starts there.
    OpenDialog_KVX.folder = QFileInfo(path).absolutePath();
    ui->Edit_Crypt->setText(path);
    showDeviceVersion();
    showHeader(path);
}

void TForm_BootL::BitBtn_InfoClick()
{
    showHeader(ui->Edit_Crypt->text());
}

void TForm_BootL::showHeader(const QString &path)
{
    UpdateFile file;
    // Only CannotOpen stops early. Any other error still shows the header text and version, then
    // the error in Label_Transfer and in a warning box.
    const UpdateFile::Error error = file.open(path);
    ui->Memo_Update->clear();
    setStatusText(ui->Panel_SW_new, QString());
    setStatusText(ui->Label_Transfer, QString());
    if (error == UpdateFile::Error::CannotOpen) {
        message(Prompts::Icon::Warning, QStringLiteral("Warning"), file.errorText(error));
        return;
    }
    ui->Memo_Update->setPlainText(file.header().text);
    if (file.header().hasVersion)
        setStatusText(ui->Panel_SW_new, file.header().version);
    if (error != UpdateFile::Error::None) {
        setStatusText(ui->Label_Transfer, UpdateFile::errorMessage(error));
        message(Prompts::Icon::Warning, QStringLiteral("Warning"), UpdateFile::errorMessage(error));
        return;
    }
    // The summary is worked out from the block count, the expected duration and the line rate.
    setStatusText(ui->Label_Transfer,
                  transfertext::summary(file.blockCount(), file.expectedDurationMs(), UpdateFile::kLineRate));
}

void TForm_BootL::showDeviceVersion()
{
    setStatusText(ui->Panel_SW_old, m_deviceVersion);
}

// ---- runs ----------------------------------------------------------------------

bool TForm_BootL::confirmLowBattery()
{
    // The battery question comes only when connected and the report holds a battery reading;
    // otherwise the update goes ahead without it.
    if (m_session.connectionState() != ConnectionState::Connected || !m_session.report().battery)
        return true;
    const qint64 percent = m_session.report().battery->percent;
    // A reading at or above kLowBatteryPercent passes; below it, the user is asked.
    if (percent >= kLowBatteryPercent)
        return true;
    const bool anyway = confirm(
        QStringLiteral("Warning"),
        QStringLiteral("The device's battery was at %1 % when it was last read. If the battery runs flat during "
                       "the update, the device is left without working firmware.\r\n"
                       "Charge the device first. Start the update anyway?")
            .arg(percent));
    if (anyway)
        return true;
    addLog(QStringLiteral("Update not started: the battery is low."));
    return false;
}

void TForm_BootL::BitBtn_SendClick()
{
    if (run().isRunning())
        return;
    // The questions only where the run would start.
    if (m_session.isOpen() && !ui->Edit_Crypt->text().isEmpty() && !confirmLowBattery())
        return;
    m_session.startUpdate(ui->Edit_Crypt->text());
    updateButtons();
}

void TForm_BootL::BitBtn_SendConfigClick()
{
    if (run().isRunning())
        return;
    using namespace configgrid;
    const ConfigRecordInput input{gridText(HardwareRevision), gridText(SerialNumber), gridText(ModelNumber),
                                  gridText(ProductionDate)};
    // On a refused record, the record is built again here only to find the row it names; a
    // negative errorRow means no row is selected.
    if (m_session.startConfiguration(input) == BootloaderRun::StartResult::RecordRefused) {
        // Put the user on the row the message names.
        const int row = buildConfigRecord(input).errorRow;
        if (row >= 0)
            ui->StringGrid_Config->setCurrentCell(row, 1);
    }
    updateButtons();
}

void TForm_BootL::BitBtn_ReadConfClick()
{
    if (run().isRunning())
        return;
    if (!m_session.isOpen()) {
        addLog(QStringLiteral("Please press \"Connect\" to COM-Port first."));
        message(Prompts::Icon::Warning, QStringLiteral("Warning"),
                QStringLiteral("Close this window and then \"Connect\" to COM-Port first."));
        return;
    }
    // The greeting after the restart goes to the response dispatcher.
    m_session.readConfiguration();
}

void TForm_BootL::Button_NowClick()
{
    // "Now" puts today's date into the production date row.
    setGridText(configgrid::ProductionDate, productionDateText(QDate::currentDate()));
}

void TForm_BootL::takeAnswer(const DeviceAnswer &answer)
{
    // An identity answer updates only the version; a greeting also fills four grid rows and has
    // its "SW:" prefix stripped; any other answer changes nothing.
    if (const auto *identity = std::get_if<IdentityValues>(&answer.values)) {
        m_deviceVersion = identity->swVersion;
    } else if (const auto *greeting = std::get_if<DeviceIdentityValues>(&answer.values)) {
        m_deviceVersion = versionOfGreeting(greeting->identity.SWver);
        using namespace configgrid;
        setGridText(HardwareRevision, greeting->hardwareRevision);
        setGridText(SerialNumber, greeting->serialNumber);
        setGridText(ModelNumber, greeting->modelNumber);
        setGridText(ProductionDate, greeting->productionDate);
    } else {
        return;
    }
    // The panel is refreshed only while the window is visible; FormShow shows the stored version
    // on the next show.
    if (isVisible())
        showDeviceVersion();
}

void TForm_BootL::updateButtons()
{
    // These five buttons are enabled only while no bootloader run is going; "Now" stays enabled.
    const bool idle = !run().isRunning();
    for (QWidget *w : {static_cast<QWidget *>(ui->BitBtnOpenCrypt), static_cast<QWidget *>(ui->BitBtn_Info),
                       static_cast<QWidget *>(ui->BitBtn_Send), static_cast<QWidget *>(ui->BitBtn_SendConfig),
                       static_cast<QWidget *>(ui->BitBtn_ReadConf)})
        w->setEnabled(idle);
}

// ---- the session's bootloader reports -------------------------------------------------------------

void TForm_BootL::addLog(const QString &line)
{
    // A line that carries its own CR LF shows an empty line after it.
    QString text = line;
    // CR LF becomes LF and any lone CR is dropped; since appendPlainText adds its own line break,
    // "done\r\n" shows "done" followed by an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.remove(QLatin1Char('\r'));
    ui->Memo_Log->appendPlainText(text);
    // Scrolls to the bottom so the newest line stays in view.
    ui->Memo_Log->verticalScrollBar()->setValue(ui->Memo_Log->verticalScrollBar()->maximum());
}

void TForm_BootL::showMessage(const BootloaderMessage &m)
{
    message(boxIcon(m.icon), m.title, m.text);
}

void TForm_BootL::showProgress(const ExchangeProgress &progress)
{
    if (progress.kind != ExchangeKind::Update && progress.kind != ExchangeKind::Configuration)
        return;
    QProgressBar *bar = ui->ProgressBar_Trans;
    // Both values are divided by 256 to stay within int, and the maximum is at least 1: a maximum
    // of 1,000,000 gives 3906, and the value is capped at that maximum.
    bar->setMaximum(int(qMax<qint64>(1, progress.maximum / 256)));
    bar->setValue(int(qMin<qint64>(bar->maximum(), progress.value / 256)));
    const QString format = transfertext::progressFormat(progress.remainingMs);
    bar->setFormat(format);
    // The remaining time also goes into the accessible description; with no estimate, the
    // description is empty.
    bar->setAccessibleDescription(
        progress.remainingMs ? transfertext::duration(*progress.remainingMs) + QStringLiteral(" left") : QString());
}

void TForm_BootL::showConfigCrc(const QString &crcText)
{
    setGridText(configgrid::Crc, crcText);
}

void TForm_BootL::runEnded()
{
    // The buttons are enabled again first; the window then closes once the queued messages have
    // been shown.
    updateButtons();
    closeWhenMessagesShown();
}

// ---- messages ----------------------------------------------------------------------

void TForm_BootL::message(Prompts::Icon icon, const QString &caption, const QString &text)
{
    // Shown once the handler that raised it has returned, one after another.
    m_pendingMessages.append({icon, caption, text});
    // Each message queues its own call; a call that finds the queue empty, or a box already open,
    // does nothing.
    QMetaObject::invokeMethod(this, &TForm_BootL::showPendingMessages, Qt::QueuedConnection);
}

void TForm_BootL::showPendingMessages()
{
    // A message box runs a nested event loop that can deliver another queued call; that call
    // returns here, and the loop below picks up its message.
    if (m_showingMessages)
        return;
    m_showingMessages = true;
    while (!m_pendingMessages.isEmpty()) {
        const PendingMessage m = m_pendingMessages.takeFirst();
        m_prompts->message(m.icon, m.caption, m.text);
    }
    m_showingMessages = false;
    // A close asked for while the messages were showing happens now, after the last box.
    if (m_closeWhenMessagesShown) {
        m_closeWhenMessagesShown = false;
        close();
    }
}

bool TForm_BootL::confirm(const QString &caption, const QString &text)
{
    // No is the default button; only an explicit Yes returns true, and any other answer counts as
    // no.
    return m_prompts->question(Prompts::Icon::Warning, caption, text, Prompts::Yes | Prompts::No, Prompts::No)
        == Prompts::Yes;
}

#include "moc_UnitBootL.cpp"
