#pragma once

#include "session/DeviceSession.h"
#include "config/ISettings.h"
#include "config/Settings.h"
#include "config/StagedRecord.h"
#include "config/UserSettingsFolder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class TFormMain;

// The group "User-Settings" of the Administrator page: named configurations
// saved as INI files in the folder "UserSettings" below the working folder
// and loaded back into the window. The panel is the main window's observer
// of its settings store: a save stages the window into the defaults
// record, a load displays the file's record in the window.
class UserSettingsPanel : public QObject, private ISettings
{
    Q_OBJECT

public:
    // `baseFolder`: the working folder at program start.
    UserSettingsPanel(TFormMain &form, const QString &baseFolder);
    ~UserSettingsPanel() override;

    // "Save" (Button_SettingSave) and "Load" (Button_SettingLoad).
    void Button_SettingSaveClick();
    void Button_SettingLoadClick();

    // The list's first item: loads "Default.ini" when it was saved, and
    // otherwise shows the tool's factory settings.
    static constexpr const char *kDefaultName = "Default";

    // Fills ComboBox_UserSettings: "Default", then the saved names; chooses
    // `chosen` when it is an item (none otherwise).
    void fillNames(const QString &chosen = QString());

    const UserSettingsFolder &folder() const { return m_folder; }
    // The settings file the window's values were last loaded from (none
    // before a load, and after "Default" showed the factory settings).
    const SettingsFileOrigin *loadedFrom() const { return m_loadedFrom ? &*m_loadedFrom : nullptr; }
    TSettings &settings() { return m_settings; }

    // The map window's current map file name (without folder); saved with
    // the settings. Empty when unset.
    std::function<QString()> currentMapName;

signals:
    // A loaded file named this map (without its ".\" prefix, empty for none).
    void mapNameLoaded(const QString &mapName);

private:
    // ISettings
    void LoadSettings() override;
    bool SaveSettings() override;

    // Shows a loaded record; the identifier fields keep what they show.
    void display(const TDeviceData &record);
    // The list item whose text is the box's text, if any.
    QString chosenName() const;

    TFormMain &m_form;
    UserSettingsFolder m_folder;
    TSettings m_settings;
    QString m_savingName;
    QString m_loadingPath;
    std::optional<SettingsFileOrigin> m_loadedFrom;
};
