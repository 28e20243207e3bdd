#pragma once

#include "exchange/CommandList.h"
#include "exchange/ReadOutSequence.h"
#include "exchange/WriteSequence.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class TFormMain;

// The main window's exchanges with the device beyond the connect: the
// read-out, "Save to Device" with its read-back, "Read-out Device", "Read
// History", the bracket teach-in and the track command list. Thin handlers
// over the step tables and staging.
class MainExchanges : public QObject, public IWriteHost, public IReadOutHost
{
    Q_OBJECT

public:
    explicit MainExchanges(TFormMain &form);

    void BitBtn_SaveClick();
    void Button_Save_AdminClick();
    void Button_TeachInClick();
    void Button_Get_AdminClick();
    void Button_HistoryClick();
    void Button_SetTrackClick();

    // The factory defaults shown at the first showing.
    void showDefaults();

    // The device's answer to PKVX,GET,REF: shows the reference, compares
    // it during a map verification, names the programmed map in the
    // caption and reports the answer.
    bool applyMapReference(const QString &captured);

    // Chooses the track upload file (a file dialog unless replaced).
    std::function<QString()> chooseTrackFile;

    // IWriteHost
    TDeviceData &writtenRecord() override;
    WriteInputs writeInputs() override;
    void tamperAcknowledged() override;

    // IReadOutHost
    void updateIndicators(const QStringList &indicators) override;
    bool isIndicatorDown(const QString &indicator) const override;
    void setControlsVisible(const QStringList &controls, bool visible) override;

private:
    void disableIndicators(const QStringList &names);
    void clearForRead();
    bool indicatorDiffers(const QString &name) const;

    TFormMain &m_form;
    std::shared_ptr<CommandListSequence> m_commandList;
};
