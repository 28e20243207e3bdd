#pragma once

#include "config/StagedRecord.h"
#include "device/UnitDeviceData.h"
#include "domain/MapChecksum.h"
#include "domain/MapContent.h"
#include "domain/RegionCatalogue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The map a production run programs into every device, as checked.
struct ProfileMap
{
    QString path; // the user's map file (absolute)
    TCountry country = cyAfrica;
    TMapContent content;
    TMapReference pages{};
    QString reference;                          // the 59 characters the device reports once it holds the map
    std::array<int, WirePageCount> checksums{}; // the page checksums it reports then (low 16 bits)
};

// The update every device is brought to.
struct ProfileUpdate
{
    QString path;     // the .kvx file (absolute)
    QString version;  // its "SWver: " line, a version firmwareversion::parse reads
    QByteArray bytes; // the whole file as it was checked (UpdateFile::open over a QBuffer of it)
};

// A checked production profile (ProfileCheck.h): everything a run puts
// into each device, read and checked once before the first device. The run
// uses exactly these values; it reads none of the files again.
struct Profile
{
    QString path; // the profile file (absolute)

    QString settingsPath; // the user settings file (absolute)
    TDeviceData settings; // as loaded from it
    TFormValues form;     // the settings as the window shows them, with the map's name and reference
    QString stagingNote;  // what staging changed and says (a coastal zone widened for Msg.27), or empty

    ProfileMap map;
    std::optional<ProfileUpdate> update;
    bool identify = false;

    QString mmsiListPath; // empty: no list, each device keeps its MMSI
    QStringList mmsis;    // the list in file order
};

// The configuration for one device: the profile's settings with the
// device's unit ID (as read out) and its MMSI (from the list, or its own),
// staged as "Save to Device" stages the window. The profile was staged with
// stand-ins for both, so only they can make this fail.
StageResult stageForDevice(const Profile &profile, const QString &unitId, const QString &mmsi, const QString &adminId,
                           const QString &progDate);
