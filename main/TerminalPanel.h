#pragma once

#include "main/TerminalLinks.h"
#include "session/DeviceSession.h"

#include <QObject>

class ClickArea;
class ConnectionGroup;
class Prompts;

// The main window's side of the terminal window: the click area Shape_Debug
// opens it (and the port for service work when no connection is open), it
// shows the device traffic, keys in clear at the service level and the
// sentences sent when the access level says so. Closing the terminal makes
// the click area usable again.
class TerminalPanel : public QObject
{
    Q_OBJECT

public:
    TerminalPanel(DeviceSession &session, ClickArea &terminalArea, const ConnectionGroup &connection,
                  QObject *parent = nullptr);

    // The terminal window's calls; none until the program's start hands
    // them in.
    void setLinks(TerminalLinks links);
    // How the panel tells the user; it must outlive the panel.
    void setPrompts(Prompts &prompts) { m_prompts = &prompts; }

    // Shape_Debug.
    void Shape_DebugClick();
    void terminalClosed();

    // The first showing of the main window places the terminal once.
    void place();
    // The main window closes.
    void hide();

    void setKeysShown(bool shown);
    void setTransmittedShown(bool shown);

private:
    DeviceSession &m_session;
    ClickArea &m_terminalArea;
    const ConnectionGroup &m_connection;
    Prompts *m_prompts = nullptr;
    TerminalLinks m_links;
    bool m_keysShown = false;
    bool m_transmittedShown = false; // as the access level left it
};
