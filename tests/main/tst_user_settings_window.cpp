/*
 * Checks the Save and Load buttons of the user-settings group through the main window. Files are
 * written as `UserSettings/<name>.ini` below a temporary working folder. `SettingsWindow` builds
 * that folder and a fixture showing the tool's defaults with id fields filled, and `save`/`load`
 * drive the same controls a user would. The cases cover round trips and a byte-exact defaults
 * file. They also cover the saved-name list, refused file names, refused texts and unreadable
 * numbers. Finally they check that saving leaves the access state as it was, and that the map name
 * and map reference travel with the file.
 */
#include "MainWindowFixture.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"

#include "main/MainExchanges.h"
#include "main/UserSettingsPanel.h"
#include "support/MainForms.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// The main window in a fresh working folder, showing the tool's defaults
// with identifiers as a read-out leaves them.
struct SettingsWindow
{
    // Builds the window after the working folder exists, so the settings panel finds its folder
    // below the temporary directory.
    SettingsWindow()
    {
        // The fixture is created here rather than as a member initialiser, so it is built after
        // `dir` and `working`.
        f = std::make_unique<MainWindowFixture>();
        // Starts from the tool's defaults, which `defaultsFileMatchesReference` compares byte for
        // byte with the reference file.
        f->form->exchanges().showDefaults();
        // Saving checks the Unit-ID as a number. Without these ids every save would fail, as
        // `failedStagingWritesNothing` shows.
        ui().statics.Edit_ID_Unit->setText(QStringLiteral("970210001"));
        ui().statics.Edit_ID_MMSI->setText(QStringLiteral("887210001"));
        ui().admin.Edit_Serial1->setText(QStringLiteral("970210001"));
        ui().admin.Edit_Serial2->setText(QStringLiteral("887210001"));
        // The IMO is set to "0" so the saved file holds a numeric value.
        ui().admin.Edit_IMO->setText(QStringLiteral("0"));
    }

    // Returns the page form pointers of the live window. It is called again whenever needed rather
    // than cached across windows.
    MainPageForms ui() { return pageForms(*f->form); }
    // The panel whose folder, map-name hook and `mapNameLoaded` signal the tests use directly.
    UserSettingsPanel &panel() { return f->form->userSettings(); }

    // Types the name into the editable list and presses Save, as a user would. Any refusal appears
    // in `f->messages`.
    void save(const QString &name)
    {
        // Sets only the edit text. The list's current index is left unchanged.
        ui().admin.ComboBox_UserSettings->setEditText(name);
        ui().admin.Button_SettingSave->click();
    }
    // Selects the saved name as a list item and presses Load. Load needs a chosen item, not just
    // typed text.
    void load(const QString &name)
    {
        // `findText` returns -1 for a name not in the list, which clears the choice. That is the
        // case `loadNeedsAChosenName` expects to be refused.
        ui().admin.ComboBox_UserSettings->setCurrentIndex(ui().admin.ComboBox_UserSettings->findText(name));
        ui().admin.Button_SettingLoad->click();
    }
    // The path where the panel stores or reads the named file. The name is not checked here, so
    // the unsafe-name tests check the folder instead.
    QString filePath(const QString &name) const
    {
        // The ".ini" suffix is added here. The list shows the names without it.
        return dir.filePath(QStringLiteral("UserSettings/") + name + ".ini");
    }

    // Declared first, so it is built before the working folder that uses its path and destroyed
    // after it.
    QTemporaryDir dir;
    // Sets the tool's working folder to the temporary directory for as long as this object lives.
    WorkingFolder working{dir.path()};
    // Declared last, so the window is destroyed before the working folder and the directory it
    // uses.
    std::unique_ptr<MainWindowFixture> f;
};

} // namespace

// "Save" and "Load" of the group "User-Settings": named configurations as
// files below the working folder, through the main window.
class TestUserSettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    void savedSettingsComeBack();
    void defaultsFileMatchesReference();
    void listHoldsSavedNames();
    void unsafeNamesAreRefused_data();
    void unsafeNamesAreRefused();
    void loadNeedsAChosenName_data();
    void loadNeedsAChosenName();
    void saveWithoutNameSaysSo();
    void failedStagingWritesNothing();
    void settingsSaveLeavesWhatTheNextWriteRecords();
    void commaInAnEmailAddressIsRefused();
    void unwritableFolderIsNamed();
    void unreadableNumberKeepsTheWindow();
    void mapNameTravelsWithTheSettings();
    void defaultLoadsTheSavedFileOrTheFactorySettings();
    void mapReferenceKeptBySaveAndLoad_data();
    void mapReferenceKeptBySaveAndLoad();
};

// Saves one set of values, changes every one of them along with the ids, loads the file back and
// checks that the values return while the ids keep their new text.
void TestUserSettingsWindow::savedSettingsComeBack()
{
    SettingsWindow w;
    const MainPageForms &ui = w.ui();
    ui.statics.Edit_ShipsName->setText(QStringLiteral("sea star"));
    ui.statics.Edit_CallSign->setText(QStringLiteral("dk2xy"));
    ui.statics.Edit_Destination->setText(QStringLiteral("North Sea"));
    ui.admin.Edit_IMO->setText(QStringLiteral("4711"));
    ui.admin.ComboBox_Freq1->setCurrentIndex(ui.admin.ComboBox_Freq1->findText(QStringLiteral("2086")));
    ui.parameters.Edit_ProxRadius->setText(QStringLiteral("12.5"));
    ui.parameters.Edit_GeoRadius->setText(QStringLiteral("6"));
    ui.parameters.ComboBox_RepR_T->setCurrentIndex(8); // 10 sec
    ui.admin.CheckBox_CS_en->setChecked(false);
    ui.admin.RadioButton_KVX->setChecked(true);
    ui.admin.CheckBox_Security_en->setChecked(true);
    ui.admin.Edit_StanagKey->setText(QStringLiteral("0x1111,0x2222,0x3333,0x4444,0x5555,0x6666,0x7777,0x8888"));
    ui.admin.Edit_Sat_Email->setText(QStringLiteral("fleet@example.org"));
    ui.admin.ComboBox_RepT_MarPin_NM->setCurrentIndex(4); // 30 min

    // Save first stages the window as a write would. That is why the texts turn to upper case and
    // the admin id shows "USER".
    w.save(QStringLiteral("Fleet A"));
    QVERIFY2(w.f->messages.isEmpty(), qPrintable(w.f->messages.join('\n')));
    // The file is named after the typed text, blanks included.
    QFile file(w.filePath(QStringLiteral("Fleet A")));
    QVERIFY(file.exists());
    // The file may carry no permission bits for group or others.
    QCOMPARE(file.permissions() & kAnyoneButOwner, QFileDevice::Permissions());
    // Staging has already changed the window's own texts, not only the file.
    QCOMPARE(ui.statics.Edit_ShipsName->text(), QStringLiteral("SEA STAR")); // staged as a write would
    // The admin id field shows "USER" after staging.
    QCOMPARE(ui.statics.Edit_AdminID->text(), QStringLiteral("USER"));

    // Another configuration, and other identifiers.
    ui.statics.Edit_ShipsName->setText(QStringLiteral("OTHER"));
    ui.statics.Edit_CallSign->clear();
    ui.statics.Edit_Destination->clear();
    ui.admin.Edit_IMO->setText(QStringLiteral("1"));
    ui.admin.ComboBox_Freq1->setCurrentIndex(ui.admin.ComboBox_Freq1->findText(QStringLiteral("2087")));
    ui.parameters.Edit_ProxRadius->setText(QStringLiteral("3"));
    ui.parameters.Edit_GeoRadius->setText(QStringLiteral("2"));
    ui.parameters.ComboBox_RepR_T->setCurrentIndex(6);
    ui.admin.CheckBox_CS_en->setChecked(true);
    ui.admin.RadioButton_STANAG->setChecked(true);
    ui.admin.CheckBox_Security_en->setChecked(false);
    ui.admin.Edit_StanagKey->clear();
    ui.admin.Edit_Sat_Email->clear();
    ui.admin.ComboBox_RepT_MarPin_NM->setCurrentIndex(0);
    ui.admin.Edit_Serial1->setText(QStringLiteral("970299999"));
    ui.admin.Edit_Serial2->setText(QStringLiteral("887299999"));

    // Load selects "Fleet A" in the list, reads the file and applies it to the window.
    w.load(QStringLiteral("Fleet A"));
    QVERIFY2(w.f->messages.isEmpty(), qPrintable(w.f->messages.join('\n')));
    QCOMPARE(ui.statics.Edit_ShipsName->text(), QStringLiteral("SEA STAR"));
    QCOMPARE(ui.statics.Edit_CallSign->text(), QStringLiteral("DK2XY"));
    QCOMPARE(ui.statics.Edit_Destination->text(), QStringLiteral("NORTH SEA"));
    QCOMPARE(ui.admin.Edit_IMO->text(), QStringLiteral("4711"));
    QCOMPARE(ui.admin.ComboBox_Freq1->currentText(), QStringLiteral("2086"));
    // The label comes from the loaded channel: 2086 is expected to show as 161.925 MHz.
    QCOMPARE(ui.admin.Label_Freq1->text(), QStringLiteral("161.925 MHz"));
    QCOMPARE(ui.parameters.Edit_ProxRadius->text(), QStringLiteral("12.5"));
    // The text "6" was saved and comes back as "6.0", so load formats the radius with one decimal
    // place.
    QCOMPARE(ui.parameters.Edit_GeoRadius->text(), QStringLiteral("6.0"));
    QCOMPARE(ui.parameters.ComboBox_RepR_T->currentIndex(), 8);
    QVERIFY(!ui.admin.CheckBox_CS_en->isChecked());
    QVERIFY(ui.admin.RadioButton_KVX->isChecked());
    QVERIFY(ui.admin.CheckBox_Security_en->isChecked());
    QCOMPARE(ui.admin.Edit_StanagKey->text(),
             QStringLiteral("0x1111,0x2222,0x3333,0x4444,0x5555,0x6666,0x7777,0x8888"));
    QCOMPARE(ui.admin.Edit_Sat_Email->text(), QStringLiteral("fleet@example.org"));
    QCOMPARE(ui.admin.ComboBox_RepT_MarPin_NM->currentIndex(), 4);
    // A settings file never changes the identifiers shown.
    QCOMPARE(ui.admin.Edit_Serial1->text(), QStringLiteral("970299999"));
    QCOMPARE(ui.admin.Edit_Serial2->text(), QStringLiteral("887299999"));
    QCOMPARE(ui.statics.Edit_ID_Unit->text(), QStringLiteral("970210001"));
}

// A save of the defaults with the bracket tamper ticked must match the reference file in the test
// data byte for byte, line endings included.
void TestUserSettingsWindow::defaultsFileMatchesReference()
{
    SettingsWindow w;
    // The existing comment gives the mode for this case as 3.
    w.ui().admin.CheckBox_Bracket_Tamper->setChecked(true); // with the all-zero key: mode 3
    w.save(QStringLiteral("Default"));
    QVERIFY2(w.f->messages.isEmpty(), qPrintable(w.f->messages.join('\n')));
    QFile saved(w.filePath(QStringLiteral("Default")));
    // `KORVEX_TEST_DATA` is a path prefix known at build time. The reference lives there, not in
    // the temporary folder.
    QFile reference(QStringLiteral(KORVEX_TEST_DATA "/settings/Default.ini"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(reference.open(QIODevice::ReadOnly));
    // Compares raw bytes, so any change in key order, spelling or line ending fails the test.
    QCOMPARE(saved.readAll(), reference.readAll());
}

// The name list shows "Default" first and then the saved files without their suffix. It follows
// saves, does not take typed text on Enter and never shows "Default" twice.
void TestUserSettingsWindow::listHoldsSavedNames()
{
    SettingsWindow w;
    // Creates the folder by hand so the test can place a file in it before a window reads it.
    QVERIFY(QDir(w.dir.path()).mkpath(QStringLiteral("UserSettings")));
    QFile other(w.filePath(QStringLiteral("x.y")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    // At creation the list offers "Default" (chosen) and what the folder holds.
    MainWindowFixture fresh;
    QComboBox *list = pageForms(*fresh.form).admin.ComboBox_UserSettings;
    // Only the ".ini" suffix is removed, so "x.y.ini" is listed as "x.y".
    QCOMPARE(itemsOf(list), QStringList({"Default", "x.y"}));
    QCOMPARE(list->currentText(), QStringLiteral("Default"));

    w.save(QStringLiteral("Fleet B with blanks"));
    QVERIFY2(w.f->messages.isEmpty(), qPrintable(w.f->messages.join('\n')));
    QCOMPARE(itemsOf(w.ui().admin.ComboBox_UserSettings), QStringList({"Default", "Fleet B with blanks", "x.y"}));
    // The name just saved is the chosen one.
    QCOMPARE(w.ui().admin.ComboBox_UserSettings->currentText(), QStringLiteral("Fleet B with blanks"));
    // Pressing Enter in the box does not make the typed text an item.
    w.ui().admin.ComboBox_UserSettings->setEditText(QStringLiteral("typed"));
    // Enter would normally add the edit text as a new item in an editable combo box. The item
    // count must stay at 3.
    QTest::keyClick(w.ui().admin.ComboBox_UserSettings, Qt::Key_Return);
    QCOMPARE(w.ui().admin.ComboBox_UserSettings->count(), 3);
    // A file saved as "Default" is not listed twice.
    w.save(QStringLiteral("Default"));
    // Saving a "Default" file leaves one "Default" entry, not an extra one.
    QCOMPARE(itemsOf(w.ui().admin.ComboBox_UserSettings), QStringList({"Default", "Fleet B with blanks", "x.y"}));
}

// Each name pairs with the text the error must contain: the offending character, the pair of dots,
// or the phrase for reserved device names.
void TestUserSettingsWindow::unsafeNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("named"); // what the message names
    QTest::newRow("parent folder") << "../x"
                                   << "\"/\"";
    QTest::newRow("sub folder") << "a/b"
                                << "\"/\"";
    QTest::newRow("device with colon") << "con:"
                                       << "\":\"";
    QTest::newRow("hidden file") << ".hidden"
                                 << "\".\"";
    QTest::newRow("backslash") << "a\\b"
                               << "\"\\\"";
    QTest::newRow("dots only") << ".."
                               << "\"..\"";
    // A plain name without any special character is refused for being a reserved device name.
    QTest::newRow("device name") << "NUL"
                                 << "reserved device name";
}

// Each unsafe name gets exactly one "Error: " message naming the reason, and no file is written
// anywhere.
void TestUserSettingsWindow::unsafeNamesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, named);
    SettingsWindow w;
    w.save(name);
    // Exactly one message, so the refusal is not followed by another error.
    QCOMPARE(w.f->messages.size(), 1);
    QVERIFY2(w.f->messages[0].startsWith(QStringLiteral("Error: ")) && w.f->messages[0].contains(named),
             qPrintable(w.f->messages[0]));
    // Nothing was written, inside or outside the folder.
    QCOMPARE(filesBelow(w.dir.path()), QStringList{QStringLiteral("UserSettings")});
    // "../x" must not have produced a file next to the temporary directory either.
    QVERIFY(!QFileInfo::exists(QDir(w.dir.path()).filePath(QStringLiteral("../x.ini"))));
}

// Load is refused both with an empty edit text and with text that matches no item.
void TestUserSettingsWindow::loadNeedsAChosenName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing chosen") << "";
    QTest::newRow("typed text that is no item") << "Fleet Z";
}

// Saves a real file first, so the refusal below comes from the missing choice and not from a
// missing file.
void TestUserSettingsWindow::loadNeedsAChosenName()
{
    QFETCH(QString, typed);
    SettingsWindow w;
    w.save(QStringLiteral("Fleet A"));
    w.ui().statics.Edit_ShipsName->setText(QStringLiteral("KEPT"));
    // Clears the current item before the edit text is set.
    w.ui().admin.ComboBox_UserSettings->setCurrentIndex(-1);
    // With an editable combo, the typed text shows while no item stays chosen.
    w.ui().admin.ComboBox_UserSettings->setEditText(typed);
    w.ui().admin.Button_SettingLoad->click();
    // The full message text is compared, and nothing else may be shown.
    QCOMPARE(w.f->messages, QStringList{QStringLiteral("Error: Choose a saved setting first.")});
    // Nothing was loaded, so the text typed by hand stays.
    QCOMPARE(w.ui().statics.Edit_ShipsName->text(), QStringLiteral("KEPT"));
}

// Saving with an empty name shows one message asking for a name and writes no file.
void TestUserSettingsWindow::saveWithoutNameSaysSo()
{
    SettingsWindow w;
    w.save(QString());
    QCOMPARE(w.f->messages.size(), 1);
    QVERIFY2(w.f->messages[0].contains(QStringLiteral("Type a name")), qPrintable(w.f->messages[0]));
    // The only entry below the temporary directory is the `UserSettings` folder, which holds no
    // file.
    QCOMPARE(filesBelow(w.dir.path()), QStringList{QStringLiteral("UserSettings")});
}

// Saving stages the window but does not touch the access state. The following write is what takes
// over the admin id and a new programming time.
void TestUserSettingsWindow::settingsSaveLeavesWhatTheNextWriteRecords()
{
    SettingsWindow w;
    DeviceSession &session = *w.f->session;
    AccessState &access = w.f->form->access();
    // Starts from an empty admin id and a known earlier programming time.
    access.setAdminId(QString());
    access.setProgDate(QStringLiteral("01.02.2026 03:04:05")); // the last write
    // The save must succeed, so that the checks below concern a staged window.
    w.save(QStringLiteral("Fleet B"));
    QVERIFY2(w.f->messages.isEmpty(), qPrintable(w.f->messages.join('\n')));
    QVERIFY(QFile::exists(w.filePath(QStringLiteral("Fleet B"))));
    // The window shows what a write would record; the access state keeps
    // what the next write or map programming starts from.
    QCOMPARE(w.ui().statics.Edit_AdminID->text(), QStringLiteral("USER"));
    // The access state still holds the empty id set above, although the window shows "USER".
    QCOMPARE(access.adminId(), QString());
    QCOMPARE(access.progDate(), QStringLiteral("01.02.2026 03:04:05"));

    // A write takes both over.
    w.f->form->exchanges().BitBtn_SaveClick();
    // The save button's handler starts a write, so the session is busy, and it copies the staged
    // id and time into the access state.
    QVERIFY(session.isBusy());
    QCOMPARE(access.adminId(), QStringLiteral("USER"));
    QCOMPARE(access.progDate(), w.ui().statics.Edit_ProgDate->text());
    QVERIFY(access.progDate() != QStringLiteral("01.02.2026 03:04:05"));
}

void TestUserSettingsWindow::failedStagingWritesNothing()
{
    SettingsWindow w;
    // Before any read-out the identifier fields are empty.
    w.ui().statics.Edit_ID_Unit->clear();
    // The ship name is staged before the Unit-ID check fails, so it is upper-cased anyway.
    w.ui().statics.Edit_ShipsName->setText(QStringLiteral("sea star"));
    w.save(QStringLiteral("Fleet A"));
    // The whole message is compared. The Unit-ID check is the one that refuses the save.
    QCOMPARE(w.f->messages, QStringList{QStringLiteral("Error: Unit-ID is not a number !")});
    QVERIFY(!QFileInfo::exists(w.filePath(QStringLiteral("Fleet A"))));
    // No name is added to the list when nothing was written.
    QCOMPARE(itemsOf(w.ui().admin.ComboBox_UserSettings), QStringList{QStringLiteral("Default")});
    // The texts staged before the failed check stay normalised.
    QCOMPARE(w.ui().statics.Edit_ShipsName->text(), QStringLiteral("SEA STAR"));
}

void TestUserSettingsWindow::commaInAnEmailAddressIsRefused()
{
    // The address is a part of a list value: a comma would split it.
    SettingsWindow w;
    // The first save with the default, comma-free address creates the file the second save must
    // not touch.
    w.save(QStringLiteral("Fleet A"));
    w.f->messages.clear();
    // Holds the first file's bytes. If the file cannot be opened, an empty array is kept and the
    // later compare fails.
    const QByteArray before = [&] {
        QFile f(w.filePath(QStringLiteral("Fleet A")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    w.ui().admin.Edit_Sat_Email->setText(QStringLiteral("a@b.org,c@d.org"));
    w.save(QStringLiteral("Fleet A"));
    QCOMPARE(w.f->messages.size(), 1);
    QVERIFY2(w.f->messages[0].startsWith(QStringLiteral("Error: ")) && w.f->messages[0].contains(QLatin1Char(',')),
             qPrintable(w.f->messages[0]));
    // The earlier file is left as it was.
    QFile after(w.filePath(QStringLiteral("Fleet A")));
    // A refused save must not truncate or replace an existing file of the same name.
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void TestUserSettingsWindow::unwritableFolderIsNamed()
{
    SettingsWindow w;
    // A file where the folder should be: it cannot be created.
    QFile blocker(QDir(w.dir.path()).filePath(QStringLiteral("UserSettings")));
    // A plain file named `UserSettings` takes the folder's name, so the folder cannot be created.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.save(QStringLiteral("Fleet A"));
    QCOMPARE(w.f->messages.size(), 1);
    // The message must contain the folder path in the platform's native separators.
    const QString path = QDir::toNativeSeparators(w.panel().folder().path());
    QVERIFY2(w.f->messages[0].startsWith(QStringLiteral("Error: ")) && w.f->messages[0].contains(path),
             qPrintable(w.f->messages[0]));
}

// A file whose ship type cannot be read as a number is refused as a whole. The message names the
// value, and no field of the window changes, including the valid ship name.
void TestUserSettingsWindow::unreadableNumberKeepsTheWindow()
{
    SettingsWindow w;
    w.save(QStringLiteral("Fleet A"));
    QFile file(w.filePath(QStringLiteral("Fleet A")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Both replacements rely on the saved defaults holding the text `ShipTyp=90` and an empty
    // `ShipName=`.
    text.replace("ShipTyp=90", "ShipTyp=9x0");
    text.replace("ShipName=", "ShipName=FROM FILE");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    w.ui().statics.Edit_ShipsName->setText(QStringLiteral("KEPT"));
    // Load reads the edited file from disk, not the earlier saved content.
    w.load(QStringLiteral("Fleet A"));
    QCOMPARE(w.f->messages.size(), 1);
    // The message quotes the unreadable text.
    QVERIFY2(w.f->messages[0].startsWith(QStringLiteral("Error: ")) && w.f->messages[0].contains("\"9x0\""),
             qPrintable(w.f->messages[0]));
    // The ship name from the file was not applied, so load checks all values before it changes
    // any.
    QCOMPARE(w.ui().statics.Edit_ShipsName->text(), QStringLiteral("KEPT"));
}

// The name of the current map is saved with a ".\" prefix and CRLF line end. Load emits
// `mapNameLoaded` once, without the prefix.
void TestUserSettingsWindow::mapNameTravelsWithTheSettings()
{
    SettingsWindow w;
    // Replaces the panel's hook so the saved map name does not depend on a loaded map.
    w.panel().currentMapName = [] { return QStringLiteral("Harbour.map"); };
    w.save(QStringLiteral("Fleet A"));
    QFile file(w.filePath(QStringLiteral("Fleet A")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file uses a backslash and CRLF on every platform.
    QVERIFY(file.readAll().contains("MapName=.\\Harbour.map\r\n"));

    // The spy is attached before loading, so it counts only the signal from this load.
    QSignalSpy loaded(&w.panel(), &UserSettingsPanel::mapNameLoaded);
    w.load(QStringLiteral("Fleet A"));
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded[0][0].toString(), QStringLiteral("Harbour.map"));
}

// "Default" without a saved file loads the tool's factory settings and keeps the ids and the map
// reference. Once saved under that name, it loads that file instead.
void TestUserSettingsWindow::defaultLoadsTheSavedFileOrTheFactorySettings()
{
    SettingsWindow w;
    const MainPageForms &ui = w.ui();
    const QString reference = ui.createMap.Edit_MapReference_HDD->text();
    // The map reference must be non-empty at the start, so keeping it is a real check.
    QVERIFY(!reference.isEmpty());
    ui.statics.Edit_ShipsName->setText(QStringLiteral("OTHER"));
    ui.admin.ComboBox_Freq1->setCurrentIndex(ui.admin.ComboBox_Freq1->findText(QStringLiteral("2080")));
    ui.admin.Edit_Serial2->setText(QStringLiteral("887299999"));
    // Nothing saved as "Default": the tool's factory settings, identifiers kept.
    w.load(QStringLiteral("Default"));
    // No "Default" file exists in the new folder, yet loading it is not an error.
    QVERIFY2(w.f->messages.isEmpty(), qPrintable(w.f->messages.join('\n')));
    QCOMPARE(ui.statics.Edit_ShipsName->text(), QString());
    // The factory channel is 2087, which undoes the 2080 chosen above.
    QCOMPARE(ui.admin.ComboBox_Freq1->currentText(), QStringLiteral("2087"));
    QCOMPARE(ui.admin.Edit_Serial2->text(), QStringLiteral("887299999"));
    QCOMPARE(ui.createMap.Edit_MapReference_HDD->text(), reference);

    // Once saved under that name, "Default" is that file.
    ui.statics.Edit_ShipsName->setText(QStringLiteral("FLEET DEFAULT"));
    // This save writes the file, so the next load of "Default" reads it.
    w.save(QStringLiteral("Default"));
    ui.statics.Edit_ShipsName->setText(QStringLiteral("OTHER"));
    w.load(QStringLiteral("Default"));
    QVERIFY2(w.f->messages.isEmpty(), qPrintable(w.f->messages.join('\n')));
    QCOMPARE(ui.statics.Edit_ShipsName->text(), QStringLiteral("FLEET DEFAULT"));
}

// The device's map reference field is empty before any read-out, and the file then stores the
// region's reference. After a read-out it stores the device's.
void TestUserSettingsWindow::mapReferenceKeptBySaveAndLoad_data()
{
    QTest::addColumn<QString>("device"); // Edit_MapReference_Dev: empty before any read-out
    QTest::addColumn<QString>("saved");  // the file's MapReference
    // The expected references are taken from the region table, not written out here.
    const QString africa = QString::fromLatin1(region::of(cyAfrica).mapReference);
    const QString qatar = QString::fromLatin1(region::of(cyQatar).mapReference);
    QTest::newRow("before any read-out: the region's") << QString() << africa;
    QTest::newRow("after a read-out: the device's") << qatar << qatar;
}

// A settings file keeps the map reference the window has; loaded, it is the
// reference a write sends when the device holds none.
void TestUserSettingsWindow::mapReferenceKeptBySaveAndLoad()
{
    // `device` is put into the device reference field. `saved` is the reference the file and the
    // reloaded window must hold.
    QFETCH(QString, device);
    QFETCH(QString, saved);
    SettingsWindow w;
    const MainPageForms &ui = w.ui();
    // Precondition: the window starts with the Africa region's reference in the HDD field.
    QCOMPARE(ui.createMap.Edit_MapReference_HDD->text(), QString::fromLatin1(region::of(cyAfrica).mapReference));
    ui.createMap.Edit_MapReference_Dev->setText(device);
    w.save(QStringLiteral("Fleet A"));
    QVERIFY2(w.f->messages.isEmpty(), qPrintable(w.f->messages.join('\n')));
    QFile file(w.filePath(QStringLiteral("Fleet A")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The key must sit on its own line between CRLFs, so a longer key ending in the same text
    // cannot match.
    QVERIFY2(file.readAll().contains("\r\nMapReference=" + saved.toLatin1() + "\r\n"), qPrintable(saved));

    // Clears the field, so only the load can bring the reference back.
    ui.createMap.Edit_MapReference_HDD->clear();
    w.load(QStringLiteral("Fleet A"));
    QVERIFY2(w.f->messages.isEmpty(), qPrintable(w.f->messages.join('\n')));
    // Load puts the file's reference into the HDD field, whichever case produced it.
    QCOMPARE(ui.createMap.Edit_MapReference_HDD->text(), saved);
}

KORVEX_TEST_MAIN(tst_user_settings_window, TestUserSettingsWindow)
#include "tst_user_settings_window.moc"
