#pragma once

#include "link/SerialLink.h"
#include "session/DeviceSession.h"

#include <QColor>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class Prompts;
class StaticPage;

// The connection group of the "Static data" page: the port list
// (ComboBox_Port, scanned when the user enters it), "Connect",
// "Disconnect" and the panel (Panel_Connect) that shows the session's
// connection state. The page's own fields that a connection start resets
// are reset here too; what lies on other pages follows connecting().
class ConnectionGroup : public QObject
{
    Q_OBJECT

public:
    // `dataFolder` gives the folder of the ship picture shown on connecting.
    ConnectionGroup(StaticPage &page, DeviceSession &session, std::function<QString()> dataFolder,
                    QObject *parent = nullptr);

    // How the group tells the user; it must outlive the group.
    void setPrompts(Prompts &prompts) { m_prompts = &prompts; }

    void ComboBox_PortEnter();
    void BitBtn_ConnectClick();
    void BitBtn_DisconnectClick();

    // The port chosen in the list, none when no port of the last scan is.
    std::optional<PortEntry> chosenPort() const;

    // The session has gone back to no connection: the panel, the buttons
    // and the progress bar start again.
    void reset();

    // Port list of the last scan.
    QList<PortEntry> PortNumbers;

signals:
    // "Connect" started a connection.
    void connecting();

private:
    void connectionChanged(ConnectionState state);
    void lineLost();
    void setPanel(const QString &text, const QColor &colour);

    StaticPage &m_page;
    DeviceSession &m_session;
    std::function<QString()> m_dataFolder;
    Prompts *m_prompts = nullptr;
};
