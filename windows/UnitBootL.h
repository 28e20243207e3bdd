#pragma once

#include "firmware/BootloaderRun.h"
#include "ui/Prompts.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

namespace Ui {
class TForm_BootL;
}
class DeviceSession;
class WidgetPrompts;
struct DeviceAnswer;
struct ExchangeProgress;

// The firmware update window: the "Boot-Loader" page streams an update file
// into the device's bootloader, the "Config" page (service level only)
// writes and reads the production record, and the log below shows every
// line sent to and received from the bootloader. The runs themselves are
// the device session's, on its timer; the window starts them and shows
// what the session reports.
class TForm_BootL : public QDialog
{
    Q_OBJECT

public:
    // Below this battery level (percent, last reading of the connection)
    // "Start Update" asks before it starts.
    static constexpr qint64 kLowBatteryPercent = 30;

    explicit TForm_BootL(DeviceSession &session, QWidget *parent = nullptr);
    ~TForm_BootL() override;

    // Handlers.
    void FormShow();
    void BitBtnOpenCryptClick();
    void BitBtn_InfoClick();
    void BitBtn_SendClick();
    void BitBtn_SendConfigClick();
    void BitBtn_ReadConfClick();
    void Button_NowClick();

    const BootloaderRun &run() const;

    // ServiceMode of the access levels: the "Config" page is shown.
    std::function<bool()> serviceMode;
    // How the window asks the user: on screen unless other prompts are
    // given (tests). The prompts given must outlive the window.
    void setPrompts(Prompts &prompts) { m_prompts = &prompts; }

    // The dialog "Open update file" chooses the update file in; it opens
    // again in the folder of the file chosen last.
    PromptFile OpenDialog_KVX;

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
        Prompts::Icon icon;
        QString caption;
        QString text;
    };

    // What the session reports of its bootloader runs.
    void addLog(const QString &line);
    void showMessage(const BootloaderMessage &message);
    void showProgress(const ExchangeProgress &progress);
    void showConfigCrc(const QString &crcText);
    void runEnded();

    void message(Prompts::Icon icon, const QString &caption, const QString &text);
    void showPendingMessages();
    // A warning with Yes and No, No the default; true for Yes.
    bool confirm(const QString &caption, const QString &text);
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
    std::unique_ptr<WidgetPrompts> m_ownPrompts;
    Prompts *m_prompts = nullptr;

    QString m_deviceVersion; // as last reported by the device
    QList<PendingMessage> m_pendingMessages;
    bool m_showingMessages = false;
    bool m_closeWhenMessagesShown = false;
};
