#pragma once

#include "device/ResponseDispatcher.h"
#include "exchange/ConnectHandshake.h"
#include "exchange/ExchangeSequencer.h"
#include "exchange/SequencerTimer.h"
#include "link/SerialLink.h"
#include "link/TrafficLog.h"

#include <QMainWindow>
#include <QMessageBox>

#include <functional>
#include <memory>

namespace Ui {
class TFormMain;
}
class ClickArea;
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

    ExchangeSequencer &sequencer() { return m_seq; }
    SerialLink &link() { return m_link; }
    TrafficLog &trafficLog() { return m_log; }

    bool BootloaderActive = false;
    // The update window's receiver while it owns the line.
    std::function<void(const QString &)> bootloaderReceiver;

    // Message boxes go here instead of on screen when set (tests).
    std::function<void(const QString &caption, const QString &text)> messageSink;

    Ui::TFormMain *ui;

signals:
    // The main window closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void secondParser(const QString &captured);
    void message(QMessageBox::Icon icon, const QString &caption, const QString &text);
    void setPanel(const QString &text, const QColor &colour);
    bool openChosenPort(QString *error);

    SerialLink m_link;
    std::unique_ptr<ISequencerTimer> m_timer;
    ExchangeSequencer m_seq;
    ResponseDispatcher m_dispatcher;
    TrafficLog m_log;
    TFormTerminal *m_terminal = nullptr;
    ClickArea *Shape_PassWord = nullptr;
    ClickArea *Shape_Debug = nullptr;
    ClickArea *Shape_Country = nullptr;
    bool m_busy = false;

public:
    // Port list state of the last scan.
    QList<PortEntry> PortNumbers;
    int PortCount = 0;
    int PortIndex = 0;
    QString ActivePortNumber;
    bool LogToFile = false;
};
