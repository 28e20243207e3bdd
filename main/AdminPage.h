#pragma once

#include "device/ChannelTable.h"
#include "device/FieldParsers.h"
#include "exchange/OptionalGroup.h"

#include <QWidget>

#include <array>

namespace Ui {
class AdminPage;
}
class QComboBox;
struct AccessLevelWidgets;
struct TFormValues;
class QLabel;
class QRadioButton;

// The page "Administrator" (TabSheet_Admin): every setting of the device
// (channels, identifiers, device type, MarPin, power supply, bracket,
// tamper sources, security), the groups "Reporting- and Map-Management",
// "GPS-Track" and "User-Settings", "Read-out Device" and "Save to Device".
// The page keeps its own controls consistent (a channel list and its
// frequency label, the bracket and tamper choices, the supply type) and
// shows what the device reports for them; the exchanges its buttons start
// are MainExchanges', TrackPanel's and UserSettingsPanel's. The page's tab
// caption is its window title.
class AdminPage : public QWidget
{
    Q_OBJECT

public:
    explicit AdminPage(QWidget *parent = nullptr);
    ~AdminPage() override;

    // RadioButton_DT0 ... RadioButton_DT5, by device type.
    std::array<QRadioButton *, 6> deviceTypeButtons() const;

    // The two AIS channels (ComboBox_Freq1/2 and their labels).
    void showChannels(const ChannelChoice &channel1, const ChannelChoice &channel2);

    void showValues(const DeviceTypeValues &v);
    void showValues(const TamperValues &v);
    void showValues(const SecureValues &v);
    void showValues(const GpsTamperValues &v);
    void showValues(const MarPinValues &v);
    // The channels and the AIS-SART choice of a frequency answer.
    void showValues(const FrequencyValues &v);

    // The page's configuration fields: every device setting it holds.
    void readValues(TFormValues &values) const;
    void writeValues(const TFormValues &values);
    // The page and its controls that the access levels change.
    void addAccessWidgets(AccessLevelWidgets &widgets);
    // No device connected: the identifiers empty, the save progress at 0,
    // "No Data" hidden.
    void clearDeviceValues();
    // The groups the device's answers show or hide that lie on this page.
    void setGroupVisible(OptionalGroup group, bool visible);

    Ui::AdminPage *ui;

private:
    void fillLists();
    void connectCouplings();
    static void channelChanged(QComboBox *list, QLabel *label);
    static void chooseChannel(QComboBox *list, QLabel *label, const ChannelChoice &choice);
    void CheckBox_Bracket_TamperClick();
    void RadioButton_DTClick();
    void RadioGroup_SupplyTypeClick();
};
