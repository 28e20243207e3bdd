#pragma once

#include "firmware/BootloaderRun.h"

#include <QDialog>
#include <QList>
#include <QMessageBox>

#include <functional>
#include <memory>

namespace Ui {
class TForm_BootL;
}
class DeviceSession;
class ISequencerTimer;
class SessionBootloaderLine;
struct DeviceAnswer;

// The firmware update window: the "Boot-Loader" page streams an update file
// into the device's bootloader, the "Config" page (service level only)
// writes and reads the production record, and the log below shows every
// line sent to and received from the bootloader. The runs themselves are
// BootloaderRun's, on the window's own timer (Timer_BootL).
class TForm_BootL : public QDialog, private IBootloaderHost
{
    Q_OBJECT

public:
    // Below this battery level (percent, last reading of the connection)
    // "Start Update" asks before it starts.
    static constexpr qint64 kLowBatteryPercent = 30;

    // Without a timer the window uses a real one; `clockMs` paces the
    // remaining-time estimate (a steady clock when empty).
    explicit TForm_BootL(DeviceSession &session, std::unique_ptr<ISequencerTimer> timer = nullptr,
                         std::function<qint64()> clockMs = {}, QWidget *parent = nullptr);
    ~TForm_BootL() override;

    // Handlers.
    void FormShow();
    void BitBtnOpenCryptClick();
    void BitBtn_InfoClick();
    void BitBtn_SendClick();
    void BitBtn_SendConfigClick();
    void BitBtn_ReadConfClick();
    void Button_NowClick();

    const BootloaderRun &run() const { return *m_run; }

    // ServiceMode of the access levels: the "Config" page is shown.
    std::function<bool()> serviceMode;
    // Chooses the update file (OpenDialog_KVX unless replaced); empty when
    // the user cancelled.
    std::function<QString()> chooseUpdateFile;
    // Message boxes go here instead of on screen when set (tests).
    std::function<void(const QString &caption, const QString &text)> messageSink;
    // Yes/No questions go here instead of on screen when set (tests).
    std::function<QMessageBox::StandardButton(const QString &caption, const QString &text)> questionSink;

    Ui::TForm_BootL *ui;

signals:
    // The window has closed (the administrator entry that opened it ends).
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    struct PendingMessage
    {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
    };

    // IBootloaderHost
    void addLog(const QString &line) override;
    void showMessage(const BootloaderMessage &message) override;
    void showProgress(const TransferProgress &progress) override;
    void showConfigCrc(const QString &crcText) override;
    void runEnded(RunOutcome outcome) override;

    void message(QMessageBox::Icon icon, const QString &caption, const QString &text);
    void showPendingMessages();
    QMessageBox::StandardButton question(const QString &caption, const QString &text);
    void closeWhenMessagesShown();
    void setUpGrid();
    void showHeader(const QString &path);
    void showDeviceVersion();
    void takeAnswer(const DeviceAnswer &answer);
    void updateButtons();
    bool confirmLowBattery();
    QString gridText(int row) const;
    void setGridText(int row, const QString &text);

    DeviceSession &m_session;
    std::unique_ptr<ISequencerTimer> m_timer; // Timer_BootL
    SessionBootloaderLine *m_line = nullptr;
    std::unique_ptr<BootloaderRun> m_run;

    QString m_deviceVersion; // as last reported by the device
    QList<PendingMessage> m_pendingMessages;
    bool m_showingMessages = false;
    bool m_closeWhenMessagesShown = false;
};
