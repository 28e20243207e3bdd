/*
 * Lets the Administrator page save the window's values under a typed name and load a saved name
 * back, through a settings store the panel observes. A click sets m_savingName or m_loadingPath,
 * calls saveUserSettings or loadUserSettings with the store, and clears the member again. The
 * panel's own observer callbacks, SaveSettings and LoadSettings, read those members, so they only
 * hold a value while that click's call runs. A load shows the record in the window and remembers
 * the file and the resulting form values in m_loadedFrom.
 */
#include "main/UserSettingsPanel.h"

#include "main/AdminPage.h"
#include "main/CreateMapPage.h"
#include "main/HistoryPage.h"
#include "main/ParametersPage.h"
#include "main/StaticPage.h"
#include "ui_AdminPage.h"
#include "ui_CreateMapPage.h"
#include "ui_HistoryPage.h"
#include "ui_ParametersPage.h"
#include "ui_StaticPage.h"

#include "main/FormValues.h"
#include "main/UnitMain.h"
#include "config/UserSettings.h"

#include <QDir>
#include <QFileInfo>

UserSettingsPanel::UserSettingsPanel(TFormMain &form, const QString &baseFolder)
    : QObject(&form), m_form(form), m_folder(baseFolder)
{
    const MainPages pages = m_form.pages();
    // A typed name is a name to save under, never a new list item.
    pages.admin.ui->ComboBox_UserSettings->setInsertPolicy(QComboBox::NoInsert);
    connect(pages.admin.ui->Button_SettingSave, &QPushButton::clicked, this,
            &UserSettingsPanel::Button_SettingSaveClick);
    connect(pages.admin.ui->Button_SettingLoad, &QPushButton::clicked, this,
            &UserSettingsPanel::Button_SettingLoadClick);
    // Registers the panel as the store's observer so its saves and loads reach SaveSettings and
    // LoadSettings; the destructor must remove it before the panel goes away.
    m_settings.Attach(this);
    fillNames(QString::fromLatin1(kDefaultName));
}

UserSettingsPanel::~UserSettingsPanel()
{
    m_settings.Remove(this);
}

void UserSettingsPanel::fillNames(const QString &chosen)
{
    QComboBox *list = m_form.pages().admin.ui->ComboBox_UserSettings;
    // Without this, clearing and refilling the box would emit selection changes for every step.
    const QSignalBlocker block(list);
    const QString defaultName = QString::fromLatin1(kDefaultName);
    list->clear();
    list->addItem(defaultName);
    // "Default" stays first even when the folder holds a file of that name, whose entry is
    // skipped: folder names {Boat, Default} give the list Default, Boat.
    for (const QString &name : m_folder.names())
        if (name != defaultName)
            list->addItem(name);
    // An empty or unknown `chosen` gives index -1, so nothing is selected and the edit text is
    // cleared rather than left showing a stale name.
    const int index = chosen.isEmpty() ? -1 : list->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(index);
    if (index < 0)
        list->setEditText(QString());
}

QString UserSettingsPanel::chosenName() const
{
    const QComboBox *list = m_form.pages().admin.ui->ComboBox_UserSettings;
    // Only an exact, case-sensitive match counts: typing "boat" when the item is "Boat" gives an
    // empty name.
    const int index = list->findText(list->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return index >= 0 ? list->itemText(index) : QString();
}

void UserSettingsPanel::Button_SettingSaveClick()
{
    // The typed text, not chosenName(), so that a name not yet in the list can be saved.
    const QString name = m_form.pages().admin.ui->ComboBox_UserSettings->currentText();
    m_savingName = name;
    const UserSettingsOutcome outcome = saveUserSettings(m_settings, m_folder, name);
    m_savingName.clear();
    using K = UserSettingsOutcome::Kind;
    switch (outcome.kind) {
    case K::Done:
        fillNames(name);
        break;
    case K::Nothing:
        m_form.showError(QStringLiteral("Type a name for the settings first, then press \"Save\"."));
        break;
    case K::Stopped: // the window has said why
        break;
    case K::Failed:
        m_form.showError(outcome.error);
        break;
    }
}

void UserSettingsPanel::Button_SettingLoadClick()
{
    const QString name = chosenName();
    if (name == QLatin1String(kDefaultName) && !QFileInfo::exists(m_folder.filePath(name))) {
        // Nothing saved under "Default": the tool's own factory settings,
        // with the chosen region's map reference as at the first showing.
        display(usersettings::loadBase());
        m_form.pages().createMap.ui->Edit_MapReference_HDD->setText(m_form.regionChoice().expectedMapReference());
        // Factory values come from no file, so no origin is reported after them.
        m_loadedFrom.reset();
        return;
    }
    // Kept only for LoadSettings, which records it as the origin of the loaded values.
    m_loadingPath = QDir::toNativeSeparators(m_folder.filePath(name));
    const UserSettingsOutcome outcome = loadUserSettings(m_settings, m_folder, name);
    m_loadingPath.clear();
    if (outcome.kind == UserSettingsOutcome::Kind::Failed)
        m_form.showError(outcome.error);
}

bool UserSettingsPanel::SaveSettings()
{
    TFormValues values = readFormValues(m_form.pages());
    values.mapName = currentMapName ? currentMapName() : QString();
    // A settings file records no write: the access state's AdminID and
    // ProgDate stay what the next write or map programming starts from.
    const StageResult staged = m_form.stageWindow(values, defaultRecord());
    // When the window's values are refused, nothing is written and false goes back to the store.
    if (!staged.ok)
        return false;
    // Writes under the name the Save click set; m_savingName is empty outside that click.
    usersettings::toSettings(m_settings, m_savingName, staged.record);
    return true;
}

void UserSettingsPanel::LoadSettings()
{
    const usersettings::LoadResult loaded = usersettings::fromSettings(m_settings);
    if (!loaded.record) {
        // The window keeps what it showed and m_loadedFrom keeps its previous origin.
        m_form.showError(loaded.error);
        return;
    }
    display(*loaded.record);
    // What the file put into the window: staging names the file for a value
    // it refuses that is still the file's.
    m_loadedFrom = SettingsFileOrigin{m_loadingPath, readFormValues(m_form.pages())};
}

void UserSettingsPanel::display(const TDeviceData &record)
{
    const MainPages pages = m_form.pages();
    // displayRecord merges the record with what the window shows now, which is how the identifier
    // fields keep their values.
    writeFormValues(pages, displayRecord(record, readFormValues(pages)));
    const QString mapName = record.MapName;
    // ".\Coast.map" is announced as "Coast.map"; a name without the prefix passes unchanged.
    emit mapNameLoaded(mapName.startsWith(QLatin1String(".\\")) ? mapName.mid(2) : mapName);
}

#include "moc_UserSettingsPanel.cpp"
