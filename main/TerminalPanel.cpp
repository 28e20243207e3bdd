/*
 * Connects the main window to the terminal window through TerminalLinks: session traffic goes to
 * the received or transmitted callback, and the flags for showing keys and sent sentences are kept
 * here and pushed to the terminal when the links arrive and whenever they change. A click on
 * Shape_Debug disables the area, shows the terminal, opens the traffic log and, when no port is
 * open, tries the chosen port for service work; terminalClosed enables the area again. Every call
 * into the links first checks the QPointer, so nothing reaches a terminal that was never handed in
 * or has been deleted.
 */
#include "main/TerminalPanel.h"

#include "config/DataFolders.h"
#include "main/ConnectionGroup.h"
#include "ui/ClickArea.h"
#include "ui/Prompts.h"

TerminalPanel::TerminalPanel(DeviceSession &session, ClickArea &terminalArea, const ConnectionGroup &connection,
                             QObject *parent)
    : QObject(parent), m_session(session), m_terminalArea(terminalArea), m_connection(connection)
{
    connect(&m_terminalArea, &ClickArea::clicked, this, &TerminalPanel::Shape_DebugClick);
    connect(&m_session, &DeviceSession::traffic, this, [this](const QString &line, TrafficDirection direction) {
        // Without a terminal window the traffic is dropped, not kept for later.
        if (!m_links.window)
            return;
        if (direction == TrafficDirection::Received)
            m_links.received(line);
        else
            m_links.transmitted(line);
    });
}

void TerminalPanel::setLinks(TerminalLinks links)
{
    m_links = std::move(links);
    if (!m_links.window)
        return;
    // Replays the stored flags, so a terminal handed in after the access level set them still
    // matches it.
    m_links.keysShown(m_keysShown);
    m_links.transmittedShown(m_transmittedShown);
}

void TerminalPanel::setKeysShown(bool shown)
{
    // The flag is stored even with no window, so a later setLinks passes it on.
    m_keysShown = shown;
    if (m_links.window)
        m_links.keysShown(shown);
}

void TerminalPanel::setTransmittedShown(bool shown)
{
    m_transmittedShown = shown;
    if (m_links.window)
        m_links.transmittedShown(shown);
}

void TerminalPanel::place()
{
    if (QWidget *terminal = m_links.window) {
        // Showing and then hiding at once leaves the terminal hidden at the top-left corner until
        // Shape_Debug shows it there.
        terminal->move(0, 0);
        terminal->show();
        terminal->hide();
    }
}

void TerminalPanel::hide()
{
    if (QWidget *terminal = m_links.window)
        terminal->hide();
}

void TerminalPanel::terminalClosed()
{
    m_terminalArea.setEnabled(true);
}

void TerminalPanel::Shape_DebugClick()
{
    // The area stays disabled until terminalClosed, so repeated clicks do not run this again while
    // the terminal is up.
    m_terminalArea.setEnabled(false);
    if (QWidget *terminal = m_links.window) {
        terminal->show();
        terminal->raise();
    }
    // The log is opened only once, in the writable folder; later clicks keep it.
    if (!m_session.trafficLogOpen())
        m_session.openTrafficLog(datafolders::writableFolder());
    // An open connection is used as it is; the port is not opened a second time.
    if (m_session.isOpen())
        return;
    const std::optional<PortEntry> port = m_connection.chosenPort();
    // Three outcomes: no chosen port gives the selection message; a successful openForService
    // returns; a failure that left no error text gives a message naming the port.
    QString error;
    if (!port)
        error = QStringLiteral("Select COM-Port first !");
    else if (m_session.openForService(port->name, port->systemLocation, &error))
        return;
    else if (error.isEmpty())
        error = QStringLiteral("The port %1 could not be opened.").arg(port->name);
    // The terminal stays open; closing it makes the click area usable again.
    if (m_prompts)
        m_prompts->message(Prompts::Icon::Critical, QStringLiteral("ERROR"),
                           QStringLiteral("Could not open COM-Port.\r\n") + error
                               + QStringLiteral("\r\nThen close the terminal and click again to open the port."));
}

#include "moc_TerminalPanel.cpp"
