#pragma once

#include "session/DeviceSession.h"

#include <QObject>
#include <QStringList>

class TFormMain;

// The main window's handlers that start exchanges with the device: "Save
// to Device" with its read-back, "Read-out Device", "Read History", the
// bracket teach-in and "Track =>". They stage the window's values and hand
// them to the device session.
class MainExchanges : public QObject
{
    Q_OBJECT

public:
    MainExchanges(TFormMain &form, DeviceSession &session);

    void BitBtn_SaveClick();
    void Button_Save_AdminClick();
    void Button_TeachInClick();
    void Button_Get_AdminClick();
    void Button_HistoryClick();
    void Button_SetTrackClick();

    // The factory defaults shown at the first showing.
    void showDefaults();

private:
    void clearForRead();
    WriteInputs writeInputs(const QString &adminId, const QString &progDate) const;

    TFormMain &m_form;
    DeviceSession &m_session;
    // The commands of the last track upload, and every upload's GLD lines.
    QStringList m_cmdList;
    QStringList m_gldList;
};
