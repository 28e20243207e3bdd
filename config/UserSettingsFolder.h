#pragma once

#include "config/Settings.h"

#include <QString>
#include <QStringList>

// The folder "UserSettings" below a base folder (the working folder) that
// holds the named user settings, one "<name>.ini" each.
class UserSettingsFolder
{
public:
    static constexpr const char *kFolderName = "UserSettings";
    static constexpr const char *kExtension = ".ini";

    explicit UserSettingsFolder(const QString &baseFolder);

    QString path() const { return m_path; }

    // The saved names: every "*.ini" file (not folders), its name without
    // the last extension ("x.y.ini" gives "x.y"), sorted; files whose name
    // is not a safe settings name are left out.
    QStringList names() const;

    // Empty when `name` can name a settings file; otherwise why not (the
    // offending character or reason). Refused: a path separator, "..",
    // characters no file name may hold on Linux or Windows (<>:"/\|?* and
    // control characters), a leading ".", and the
    // Windows device names (con, prn, aux, nul, com1..com9, lpt1..lpt9) with
    // or without an extension, in any letter case.
    static QString nameProblem(const QString &name);

    // The file of a safe name, inside path(); empty for a name that is not
    // safe.
    QString filePath(const QString &name) const;

    // Creates the folder when it does not exist; on failure a message that
    // names the folder.
    bool ensureExists(QString *error) const;

private:
    QString m_path;
};

// What "Save" and "Load" did.
struct UserSettingsOutcome
{
    enum class Kind {
        Done,    // written or loaded
        Nothing, // "Save" with no name typed: nothing to do
        Stopped, // an observer stopped the save and has told the user
        Failed,  // `error` says why
    };
    Kind kind = Kind::Nothing;
    QString error;
};

// "Save": creates the folder, checks the name and saves the store's
// observers into "<name>.ini" (owner-only). The caller fills the list of
// names again afterwards.
UserSettingsOutcome saveUserSettings(TSettings &store, const UserSettingsFolder &folder, const QString &name);

// "Load": `chosenName` is the chosen list item, empty when none is chosen
// ("Choose a saved setting first."). Loads the file and lets the observers
// take the values.
UserSettingsOutcome loadUserSettings(TSettings &store, const UserSettingsFolder &folder, const QString &chosenName);
