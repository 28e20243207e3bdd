#include "main/UnitMain.h"

#include "ui_UnitMain.h"

#include "link/CaptureRouting.h"
#include "link/NmeaCodec.h"
#include "main/ClickArea.h"
#include "tools/UnitTerminal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QPixmap>
#include <QScreen>

namespace {

const QColor kLime(0x00, 0xFF, 0x00);

} // namespace

TFormMain::TFormMain(std::unique_ptr<ISequencerTimer> timer, QWidget *parent)
    : QMainWindow(parent),
      ui(new Ui::TFormMain),
      m_timer(timer ? std::move(timer) : std::make_unique<QtSequencerTimer>()),
      m_seq(*m_timer, *this),
      m_dispatcher(m_seq, *this)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("KORVEX (R210/215) Programming Tool (3.72)"));
    resize(792, 540 + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Tabs hidden at start; their pages are reached by buttons.
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->TabSheet_SetupMap), false);
    ui->PageControl->setTabVisible(ui->PageControl->indexOf(ui->TabSheet_Map), false);
    ui->PageControl->setCurrentWidget(ui->TabSheet_Static);

    // The click areas over the pictures.
    Shape_PassWord = new ClickArea(ui->Image_HowToConnect);
    Shape_PassWord->setObjectName(QStringLiteral("Shape_PassWord"));
    Shape_PassWord->setAccessibleName(QStringLiteral("Password"));
    Shape_PassWord->setGeometry(0, 0, 40, 40);
    Shape_Debug = new ClickArea(ui->Image_HowToConnect);
    Shape_Debug->setObjectName(QStringLiteral("Shape_Debug"));
    Shape_Debug->setAccessibleName(QStringLiteral("Terminal"));
    Shape_Debug->setGeometry(200, 0, 40, 40);
    Shape_Debug->setEnabled(false);
    Shape_Country = new ClickArea(ui->Image_Logo);
    Shape_Country->setObjectName(QStringLiteral("Shape_Country"));
    Shape_Country->setAccessibleName(QStringLiteral("Choose region"));
    Shape_Country->setGeometry(0, 0, 200, 120);

    const QPixmap howTo(QStringLiteral("HowToConnect.jpg"));
    if (!howTo.isNull())
        ui->Image_HowToConnect->setPixmap(howTo.scaled(ui->Image_HowToConnect->minimumSize(), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation));

    for (QWidget *w : {static_cast<QWidget *>(ui->BitBtn_Connect), static_cast<QWidget *>(ui->BitBtn_Disconnect)})
        w->setEnabled(false);

    m_seq.addExchange(std::make_shared<ConnectHandshake>(*this));

    connect(&m_link, &SerialLink::captured, this, &TFormMain::VaCapture_StdMessage);
    connect(ui->ComboBox_Port, &PortComboBox::entered, this, &TFormMain::ComboBox_PortEnter);
    connect(ui->BitBtn_Connect, &QPushButton::clicked, this, &TFormMain::BitBtn_ConnectClick);
    connect(ui->BitBtn_Disconnect, &QPushButton::clicked, this, &TFormMain::BitBtn_DisconnectClick);
    connect(Shape_Debug, &ClickArea::clicked, this, &TFormMain::Shape_DebugClick);
    connect(ui->MenuItem_Exit, &QAction::triggered, this, &QWidget::close);
}

TFormMain::~TFormMain()
{
    m_timer->stop();
    delete ui;
}

void TFormMain::setTerminal(TFormTerminal *terminal)
{
    m_terminal = terminal;
    if (m_terminal)
        connect(m_terminal, &TFormTerminal::closed, this, [this] { Shape_Debug->setEnabled(true); });
}

// ---- sending ---------------------------------------------------------------

void TFormMain::sendNMEA(const QString &body)
{
    m_link.write(nmea::frame(body));
    if (m_terminal)
        m_terminal->AddTransmitText(QStringLiteral("--> ") + nmea::framedText(body));
    QCoreApplication::processEvents();
}

void TFormMain::SendComPort(const QString &line)
{
    const QString withEnd = line + QStringLiteral("\r\n");
    m_link.write(withEnd.toLatin1());
    if (m_terminal)
        m_terminal->AddTransmitText(QStringLiteral("--> ") + withEnd);
}

void TFormMain::SendComPort_woCRLF(const QByteArray &data)
{
    m_link.write(data);
    if (m_terminal)
        m_terminal->AddTransmitText(QStringLiteral("-->  binary data[%1]").arg(data.size()));
}

// ---- sequencer host --------------------------------------------------------

void TFormMain::showProgress(bool visible, int value)
{
    for (QProgressBar *bar : {ui->ProgressBar_Connect, ui->ProgressBar_Save}) {
        bar->setVisible(visible);
        bar->setValue(value);
    }
}

void TFormMain::setBusyCursor(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFormMain::message(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    if (messageSink) {
        messageSink(caption, text);
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, this);
    box.exec();
}

void TFormMain::showError(const QString &text)
{
    message(QMessageBox::Critical, QStringLiteral("Error"), text);
}

void TFormMain::showInformation(const QString &text)
{
    message(QMessageBox::Information, QStringLiteral("Information"), text);
}

// ---- connection ------------------------------------------------------------

void TFormMain::setPanel(const QString &text, const QColor &colour)
{
    ui->Panel_Connect->setText(text);
    QPalette pal = ui->Panel_Connect->palette();
    pal.setColor(QPalette::Window, colour.isValid() ? colour : palette().color(QPalette::Button));
    ui->Panel_Connect->setPalette(pal);
    ui->Panel_Connect->repaint();
}

void TFormMain::showConnecting()
{
    setPanel(QStringLiteral("Connecting to KORVEX (R210/215). Wait..."), {});
}

void TFormMain::showConnected()
{
    setPanel(QStringLiteral("Connected"), kLime);
    ui->BitBtn_Connect->setEnabled(false);
    ui->BitBtn_Disconnect->setEnabled(true);
    Shape_Country->setEnabled(false);
}

bool TFormMain::openChosenPort(QString *error)
{
    if (PortIndex < 1 || PortIndex > PortNumbers.size())
        return false;
    ActivePortNumber = PortNumbers.at(PortIndex - 1).systemLocation;
    return m_link.open(ActivePortNumber, error);
}

bool TFormMain::reopenForHandshake()
{
    m_link.close();
    if (PortIndex > PortCount) {
        Fehler_Abbruch();
        return false;
    }
    QString error;
    if (!openChosenPort(&error)) {
        Fehler_Abbruch();
        showError(error);
        return false;
    }
    sendNMEA(QStringLiteral("PKVX,GET,MMSI"));
    return true;
}

void TFormMain::Fehler_Abbruch()
{
    m_seq.HaltSequencer();
    setBusyCursor(false);
    ui->BitBtn_Connect->setEnabled(true);
    ui->BitBtn_Disconnect->setEnabled(false);
    setPanel(QStringLiteral("Disconnected"), {});
    m_link.close();
    if (m_seq.ResponseStatus == rs::ConnectFailed)
        showError(QStringLiteral("Connection failed."));
}

void TFormMain::abortConnection()
{
    Fehler_Abbruch();
}

void TFormMain::ComboBox_PortEnter()
{
    if (m_link.isOpen())
        return;
    setPanel(QStringLiteral("Scanning for COM-Ports. Wait..."), {});
    setBusyCursor(true);
    m_link.close();
    PortCount = 0;
    ui->ComboBox_Port->clear();
    PortNumbers = listSerialPorts();
    for (const PortEntry &entry : PortNumbers)
        ui->ComboBox_Port->addItem(entry.name, entry.systemLocation);
    ui->ComboBox_Port->setCurrentIndex(-1);
    PortCount = static_cast<int>(PortNumbers.size());
    PortIndex = 0;
    // With no port found the busy cursor stays, as a hint that nothing is there.
    if (PortCount > 0)
        setBusyCursor(false);
    BitBtn_DisconnectClick();
    setPanel(QStringLiteral("Disconnected"), {});
}

void TFormMain::BitBtn_ConnectClick()
{
    ui->BitBtn_Connect->setEnabled(false);
    const int chosen = ui->ComboBox_Port->currentIndex();
    if (chosen < 0) {
        showError(QStringLiteral("Select COM-Port first !"));
        return;
    }
    setBusyCursor(true);
    BitBtn_DisconnectClick();
    ui->BitBtn_Connect->setEnabled(false);
    PortIndex = chosen + 1;
    QString error;
    if (openChosenPort(&error)) {
        m_seq.start(ConnectHandshake::kStep, 1000, rs::Start);
    } else {
        Fehler_Abbruch();
        if (error.isEmpty())
            error = QStringLiteral("The chosen port is no longer listed. Choose the port again.");
        showError(error);
    }
    ui->Label70->hide();
    const QPixmap ship(QStringLiteral("Ship_Symbol.jpg"));
    if (!ship.isNull())
        ui->Image_Logo->setPixmap(ship);
    ui->Edit_ProgDate->setText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

void TFormMain::BitBtn_DisconnectClick()
{
    m_link.close();
    showProgress(ui->ProgressBar_Connect->isVisible(), 0);
    ui->BitBtn_Connect->setEnabled(true);
    ui->BitBtn_Disconnect->setEnabled(false);
    Shape_Country->setEnabled(true);
    setPanel(QStringLiteral("Disconnected"), {});
    m_seq.VerifyAfterWrite = false;
}

// ---- receiving -------------------------------------------------------------

void TFormMain::VaCapture_StdMessage(const QString &captured)
{
    const CaptureReceiver receiver = routeCapture(BootloaderActive, m_seq.ResponseStatus);
    if (receiver == CaptureReceiver::Bootloader) {
        if (bootloaderReceiver)
            bootloaderReceiver(captured);
        return;
    }
    if (m_terminal)
        m_terminal->AddReceiveText(QStringLiteral("$") + captured);
    if (LogToFile)
        m_log.append(captured);
    if (receiver == CaptureReceiver::Dispatcher)
        m_dispatcher.dispatch(captured);
    else
        secondParser(captured);
}

bool TFormMain::applyResponse(ResponseKind kind, const QString &captured)
{
    Q_UNUSED(captured);
    switch (kind) {
    case ResponseKind::Handshake:
        return true;
    default:
        return false;
    }
}

void TFormMain::secondParser(const QString &captured)
{
    Q_UNUSED(captured);
}

void TFormMain::Shape_DebugClick()
{
    Shape_Debug->setEnabled(false);
    if (m_terminal) {
        m_terminal->show();
        m_terminal->raise();
    }
    if (!LogToFile) {
        m_log.open(QDir::currentPath(), QDate::currentDate());
        LogToFile = m_log.isOpen();
    }
    if (!m_link.isOpen()) {
        const int chosen = ui->ComboBox_Port->currentIndex();
        QString error;
        const bool opened = chosen >= 0 && chosen < PortNumbers.size()
            && m_link.open(PortNumbers.at(chosen).systemLocation, &error);
        if (!opened)
            message(QMessageBox::Critical, QStringLiteral("ERROR"), QStringLiteral("Could not open COM-Port."));
    }
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    BitBtn_DisconnectClick();
    m_log.close();
    if (m_terminal)
        m_terminal->hide();
    QMainWindow::closeEvent(event);
    emit closed();
}
