/*
 * Drives the Static data page's connection controls from the user's clicks and the session's
 * signals. Clicks call into DeviceSession. The session's connectionChanged and lineLost signals
 * set the panel's text and colour and decide which of Connect, Disconnect and Save can be used.
 * The port list is rebuilt whenever the user enters it, and PortNumbers keeps the scanned entries
 * in list order so a list index picks its entry.
 */
#include "main/ConnectionGroup.h"

#include "ui_StaticPage.h"

#include "config/StagedRecord.h"
#include "main/StaticPage.h"
#include "ui/ClickArea.h"
#include "ui/Prompts.h"
#include "ui/StatusText.h"

#include <QDateTime>
#include <QDir>
#include <QPixmap>

namespace {

const QColor kLime(0x00, 0xFF, 0x00);

} // namespace

ConnectionGroup::ConnectionGroup(StaticPage &page, DeviceSession &session, std::function<QString()> dataFolder,
                                 QObject *parent)
    : QObject(parent), m_page(page), m_session(session), m_dataFolder(std::move(dataFolder))
{
    Ui::StaticPage &ui = *m_page.ui;
    // Both buttons start disabled until the session reports a state or reset() runs.
    ui.BitBtn_Connect->setEnabled(false);
    ui.BitBtn_Disconnect->setEnabled(false);
    connect(ui.ComboBox_Port, &PortComboBox::entered, this, &ConnectionGroup::ComboBox_PortEnter);
    connect(ui.BitBtn_Connect, &QPushButton::clicked, this, &ConnectionGroup::BitBtn_ConnectClick);
    connect(ui.BitBtn_Disconnect, &QPushButton::clicked, this, &ConnectionGroup::BitBtn_DisconnectClick);
    connect(&m_session, &DeviceSession::connectionChanged, this, &ConnectionGroup::connectionChanged);
    connect(&m_session, &DeviceSession::lineLost, this, &ConnectionGroup::lineLost);
}

void ConnectionGroup::setPanel(const QString &text, const QColor &colour)
{
    QLabel *panel = m_page.ui->Panel_Connect;
    setStatusText(panel, text);
    QPalette pal = panel->palette();
    // An invalid colour, such as the {} the callers pass, falls back to the page's button colour.
    pal.setColor(QPalette::Window, colour.isValid() ? colour : m_page.palette().color(QPalette::Button));
    panel->setPalette(pal);
    // repaint() paints at once rather than on a later event loop turn, so a "Wait..." text shows
    // while the following work blocks.
    panel->repaint();
}

void ConnectionGroup::connectionChanged(ConnectionState state)
{
    Ui::StaticPage &ui = *m_page.ui;
    switch (state) {
    case ConnectionState::Connecting:
        setPanel(QStringLiteral("Connecting to KORVEX (R210/215). Wait..."), {});
        ui.BitBtn_Connect->setEnabled(false);
        ui.BitBtn_Disconnect->setEnabled(true);
        break;
    case ConnectionState::Connected:
        setPanel(QStringLiteral("Connected"), kLime);
        ui.BitBtn_Connect->setEnabled(false);
        ui.BitBtn_Disconnect->setEnabled(true);
        ui.BitBtn_Save->setEnabled(true);
        // The region choice is locked while connected; reset() unlocks it.
        m_page.regionArea().setEnabled(false);
        break;
    case ConnectionState::Disconnected:
        setPanel(QStringLiteral("Disconnected"), {});
        ui.BitBtn_Connect->setEnabled(true);
        ui.BitBtn_Disconnect->setEnabled(false);
        break;
    }
}

void ConnectionGroup::ComboBox_PortEnter()
{
    // No rescan while a port is open, so the list keeps the connected port.
    if (m_session.isOpen())
        return;
    setPanel(QStringLiteral("Scanning for COM-Ports. Wait..."), {});
    PortComboBox *list = m_page.ui->ComboBox_Port;
    list->clear();
    PortNumbers = listSerialPorts();
    for (const PortEntry &entry : PortNumbers)
        list->addItem(entry.name, entry.systemLocation);
    // After a scan no port is chosen, and chosenPort() gives none until the user picks one.
    list->setCurrentIndex(-1);
    // The session is told to disconnect before the panel reads "Disconnected" again.
    BitBtn_DisconnectClick();
    setPanel(QStringLiteral("Disconnected"), {});
}

std::optional<PortEntry> ConnectionGroup::chosenPort() const
{
    const int chosen = m_page.ui->ComboBox_Port->currentIndex();
    // Index -1 (nothing chosen) or an index past the last scan gives none.
    if (chosen < 0 || chosen >= PortNumbers.size())
        return std::nullopt;
    return PortNumbers.at(chosen);
}

void ConnectionGroup::BitBtn_ConnectClick()
{
    Ui::StaticPage &ui = *m_page.ui;
    ui.BitBtn_Connect->setEnabled(false);
    const std::optional<PortEntry> port = chosenPort();
    if (!port) {
        if (m_prompts)
            m_prompts->error(QStringLiteral("Select COM-Port first !"));
        return;
    }
    // The name and system location come from the scan entry, not from the list's text.
    m_session.connectPort(port->name, port->systemLocation);
    emit connecting();
    // The ship picture replaces the logo only when the file loads.
    const QPixmap ship(QDir(m_dataFolder()).filePath(QStringLiteral("Ship_Symbol.jpg")));
    if (!ship.isNull())
        ui.Image_Logo->setPixmap(ship);
    for (QLineEdit *dimension : {ui.Edit_A, ui.Edit_B, ui.Edit_C, ui.Edit_D})
        dimension->show();
    ui.Edit_ProgDate->setText(programmingDateText(QDateTime::currentDateTime()));
}

void ConnectionGroup::BitBtn_DisconnectClick()
{
    m_session.disconnectPort();
}

// Connect is enabled again only when a port is chosen in the list.
void ConnectionGroup::lineLost()
{
    // The session has reset and says what happened; Connect is usable again.
    m_page.ui->BitBtn_Connect->setEnabled(m_page.ui->ComboBox_Port->currentIndex() >= 0);
}

void ConnectionGroup::reset()
{
    Ui::StaticPage &ui = *m_page.ui;
    ui.ProgressBar_Connect->setValue(0);
    ui.BitBtn_Connect->setEnabled(true);
    ui.BitBtn_Disconnect->setEnabled(false);
    // Save stays disabled until the next Connected state enables it.
    ui.BitBtn_Save->setEnabled(false);
    m_page.regionArea().setEnabled(true);
    setPanel(QStringLiteral("Disconnected"), {});
}

#include "moc_ConnectionGroup.cpp"
