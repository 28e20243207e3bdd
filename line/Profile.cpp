#include "line/Profile.h"

#include <QDir>

StageResult stageForDevice(const Profile &profile, const QString &unitId, const QString &mmsi, const QString &adminId,
                           const QString &progDate)
{
    TFormValues form = profile.form;
    form.unitId = unitId;
    form.mmsi = mmsi;
    // A value staging refuses that is still the file's names the file and its key.
    const SettingsFileOrigin origin{QDir::toNativeSeparators(profile.settingsPath), profile.form};
    // A write stages into a zero-filled record.
    return stageRecord(form, TDeviceData{}, adminId, progDate, &origin);
}
