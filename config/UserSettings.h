#pragma once

#include "device/UnitDeviceData.h"
#include "config/Settings.h"

#include <QString>

#include <optional>
#include <vector>

// A configuration record as a user settings file: which key holds which
// fields of TDeviceData and how their values are written and read back.
namespace usersettings {

// How one part of a value is written and read.
enum class PartKind {
    Number, // decimal whole number
    Truth,  // "-1" true, "0" false; read back as any number or "True"/"False"
    Text,   // as it is
    Zero,   // always "0" on saving, never read (the unit ID and MMSI)
};

struct ValuePart
{
    PartKind kind = PartKind::Zero;
    int TDeviceData::*number = nullptr;
    bool TDeviceData::*truth = nullptr;
    QString TDeviceData::*text = nullptr;
    const char *label = ""; // names the field in messages
};

// One key of the file. A key with more than one part is a list value: the
// parts joined by "," without blanks.
struct Key
{
    const char *section;
    const char *key;
    std::vector<ValuePart> parts;
};

// Where the settings name is kept.
inline constexpr const char *kNameSection = "Main";
inline constexpr const char *kNameKey = "UserSettings";

// Every key in the order it is written, sections in order "Static", "AIS",
// "Parameter", "Satellite", "Map" (the name under "Main" comes first).
const std::vector<Key> &keys();

// Puts the name and every key of the record into the store (appended in
// table order). The texts inside list values never hold a ",": staging
// refuses it, and a loaded list value is split at its commas.
void toSettings(TSettings &store, const QString &name, const TDeviceData &record);

// The record a load starts from: the defaults, with the unit ID and the MMSI
// 0 so that displaying it leaves the window's identifier fields as they are.
TDeviceData loadBase();

struct LoadResult
{
    std::optional<TDeviceData> record; // set on success
    QString error;                     // quotes the text that could not be read
};

// Fills a record from the store, starting from `base`: whole numbers, truth
// values and texts as the table says; a list value only when it has exactly
// its number of parts (otherwise its fields keep the base values); the unit
// ID and MMSI keys are never read. A whole number or truth value that cannot
// be read (also an empty or missing single value) ends the load with an
// error and no record.
LoadResult fromSettings(const TSettings &store, const TDeviceData &base = loadBase());

// A truth value as the files hold it: a whole number (anything but 0 is
// true) or "True"/"False" in any letter case.
std::optional<bool> readTruth(const QString &text);

} // namespace usersettings
