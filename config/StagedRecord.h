#pragma once

#include "device/UnitDeviceData.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// Everything staging reads from the main window's configuration controls
// and display writes back, as plain values. Positions are list positions,
// -1 for no chosen item; texts of lists are the chosen item's text, empty
// for none.
struct TFormValues
{
    QString shipsName, destination, callSign; // Edit_ShipsName, Edit_Destination, Edit_CallSign
    QString a = QStringLiteral("0"), b = QStringLiteral("0"), c = QStringLiteral("0"), d = QStringLiteral("0");
    QString shipTypeItem;                         // ComboBox_Type
    QString unitId, mmsi, groupId;                // Edit_ID_Unit, Edit_ID_MMSI, Edit_IMO
    std::optional<QString> serial1, serial2;      // Edit_Serial1, Edit_Serial2 (display only; unset: unchanged)
    QString tamperKey;                            // Edit_TamperKey
    bool bracketTamper = false;                   // CheckBox_Bracket_Tamper
    bool turnOffProhibited = false;               // RadioButton_BracketUsage1 chosen
    int deviceType = 0;                           // RadioButton_DT0..5, -1 none
    bool securityEnabled = false;                 // CheckBox_Security_en
    bool m400 = false;                            // RadioButton_KVX chosen
    QString stanagKey;                            // Edit_StanagKey
    QString proxRadius;                           // Edit_ProxRadius (nm)
    int proxDistPos = -1, proxTimePos = -1;       // ComboBox_ProxDist, ComboBox_ProxTime
    QString geoRadius;                            // Edit_GeoRadius (nm)
    int repRateDistPos = -1, repRateTimePos = -1; // ComboBox_RepRate_D, ComboBox_RepR_T
    bool gpsTamper = false, supplyTamper = false;
    bool solarPanel = true; // RadioGroup_SupplyType item 0
    QString freq1, freq2;   // ComboBox_Freq1, ComboBox_Freq2
    bool aisSart = false, carrierSense = false, hfHighPower = false, dscAlert = false;
    bool bluetooth = false, msg27 = false, marPin = false;
    QString asm1, asm2; // ComboBox_ASM1, ComboBox_ASM2
    int marPinMoPos = -1, marPinNmPos = -1, satPos = -1;
    bool satEnabled = false;
    QString satEmail, satNumber;              // Edit_Sat_Email, Edit_Thuraya_Number
    QString mapName;                          // the map window's current map file
    QString mapReferenceDev, mapReferenceHdd; // Edit_MapReference_Dev, Edit_MapReference_HDD

    bool operator==(const TFormValues &) const = default;
};

// The outcome of staging: the record, the normalised texts to write back
// into the window, and what to tell the user.
struct StageResult
{
    bool ok = false;
    TDeviceData record;
    TFormValues shown; // the window's values after staging (upper case, padding, forced zone)
    QString error;     // caption "Error"; empty for a silent failure
    QString msg27Note; // caption "Information.", error icon; staging goes on
    bool showMothershipButton = false;
    QString adminId;  // the administrator ID after staging ("USER" when it was empty)
    QString progDate; // the programming date sent with the write
};

// The settings file the window's values were last loaded from, and the
// values the load put into the controls. A value that staging refuses and
// that is still the file's names the file and its key.
struct SettingsFileOrigin
{
    QString path;      // as the message shows it
    TFormValues shown; // the controls right after the load
};

// The administrator ID's stand-in when none was entered.
inline constexpr const char *kDefaultAdminId = "USER";

// The programming date the write sends with the administrator entry:
// "dd.MM.yyyy HH:mm:ss" in every locale.
QString programmingDateText(const QDateTime &now);

// Stages the window's values into `base` (a zero-filled record for a write,
// the defaults for a settings file). The first failing check ends staging;
// the values staged before it stay in `shown`. Every text that goes into a
// sentence is checked: no reserved character, the keys and the map
// reference in their form (written back normalised).
StageResult stageRecord(const TFormValues &form, TDeviceData base, const QString &adminId, const QString &progDate,
                        const SettingsFileOrigin *origin = nullptr);

// The tool's factory settings.
TDeviceData defaultRecord();

// The window's values for a record. `current` supplies what display leaves
// unchanged (a channel that is no list item, Edit_Serial1/2 for a zero ID).
TFormValues displayRecord(const TDeviceData &record, const TFormValues &current);
