/*
 * Tests UserSettingsFolder, which maps a user-chosen name to an .ini file in a UserSettings folder
 * below a base path. It also tests saveUserSettings and loadUserSettings, which drive a TSettings
 * store through that folder. nameProblem decides whether a name is acceptable: any nonempty text
 * refuses the name, and filePath then returns empty. OneEntry is a minimal observer that writes
 * S/k=v on save and reads it back on load, so the tests can see whether a load reached the
 * observers. Each call reports Done, Nothing or Failed, with error text for Failed.
 */
#include "config/UserSettingsFolder.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Puts one fixed entry into the store when saving.
class OneEntry : public ISettings
{
public:
    // Attaches itself in the constructor, so the store calls it on every save and load while the
    // object lives.
    explicit OneEntry(TSettings &store) : store(store) { store.Attach(this); }
    void LoadSettings() override { loaded = store.GetSetting("S", "k"); }
    bool SaveSettings() override
    {
        store.SetSetting("S", "k", "v");
        return true;
    }
    TSettings &store;
    QString loaded;
};

// Creates an empty file; the result of open is the only sign of success.
bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

class TestSettingsFolder : public QObject
{
    Q_OBJECT

private slots:
    void unsafeNamesAreRefused_data();
    void unsafeNamesAreRefused();
    void ordinaryNamesAreAccepted_data();
    void ordinaryNamesAreAccepted();
    void namesListsIniFilesWithoutLastExtension();
    void saveCreatesOwnerOnlyFileAndListsIt();
    void saveWithoutNameDoesNothing();
    void folderThatCannotBeCreatedIsNamed();
    void fileThatCannotBeWrittenIsNamed();
    void loadWithoutChoiceAsksForOne();
    void loadReadsTheChosenFile();
};

void TestSettingsFolder::unsafeNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // reason is a fragment the refusal text must contain. For ../x the text names the slash rather
    // than the dots, so the slash is reported first.
    QTest::newRow("parent folder") << "../x"
                                   << "\"/\"";
    QTest::newRow("slash") << "a/b"
                           << "\"/\"";
    QTest::newRow("backslash") << "a\\b"
                               << "\"\\\"";
    QTest::newRow("dots alone") << ".."
                                << "\"..\"";
    QTest::newRow("dots inside") << "x..y"
                                 << "\"..\"";
    // The colon is named even though con also resembles a device name, so the character check is
    // reported before the device check.
    QTest::newRow("device with colon") << "con:"
                                       << "\":\"";
    QTest::newRow("hidden") << ".hidden"
                            << "start with";
    // Device names are refused with or without an extension and in any letter case: nul.txt, CON,
    // Com1 and lpt9.ini.
    QTest::newRow("device nul.txt") << "nul.txt"
                                    << "reserved device name";
    QTest::newRow("device CON") << "CON"
                                << "reserved device name";
    QTest::newRow("device Com1") << "Com1"
                                 << "reserved device name";
    QTest::newRow("device lpt9.ini") << "lpt9.ini"
                                     << "reserved device name";
    QTest::newRow("question mark") << "a?b"
                                   << "\"?\"";
    QTest::newRow("star") << "a*"
                          << "\"*\"";
    QTest::newRow("pipe") << "a|b"
                          << "\"|\"";
    QTest::newRow("angle") << "<b>"
                           << "\"<\"";
    QTest::newRow("quote") << "a\"b"
                           << "\"\"\"";
    // Control characters are named by their hex code: 0x09 for tab and 0x0A for line feed.
    QTest::newRow("tab") << "a\tb"
                         << "0x09";
    QTest::newRow("line feed") << "a\nb"
                               << "0x0A";
}

void TestSettingsFolder::unsafeNamesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString problem = UserSettingsFolder::nameProblem(name);
    QVERIFY2(problem.contains(reason), qPrintable(problem));

    // Saving under it writes nothing, inside the folder or anywhere else.
    QTemporaryDir dir;
    const QString base = dir.filePath("work/inner");
    QVERIFY(QDir().mkpath(base));
    // The folder sits two levels down, so a name that escaped upward would land in work or the
    // temporary root, and both are checked below.
    const UserSettingsFolder folder(base);
    // A refused name has no file path at all.
    QVERIFY(folder.filePath(name).isEmpty());
    TSettings store;
    OneEntry entry(store);
    const UserSettingsOutcome out = saveUserSettings(store, folder, name);
    QCOMPARE(out.kind, UserSettingsOutcome::Kind::Failed);
    QCOMPARE(out.error, problem);
    // filesBelow lists everything under the temporary root. Only the two folders made here and
    // UserSettings may exist, so saving creates the folder even for a refused name but writes no
    // file.
    QCOMPARE(filesBelow(dir.path()), QStringList({"work", "work/inner", "work/inner/UserSettings"}));
}

void TestSettingsFolder::ordinaryNamesAreAccepted_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blank") << "My boat";
    QTest::newRow("dot") << "x.y";
    QTest::newRow("device-like prefix") << "console";
    // console and com10 only resemble device names and are accepted.
    QTest::newRow("com10") << "com10";
    QTest::newRow("umlaut") << QStringLiteral("F\u00E4hre");
    // A trailing blank is kept, so the file becomes "boat .ini".
    QTest::newRow("trailing blank") << "boat ";
}

void TestSettingsFolder::ordinaryNamesAreAccepted()
{
    QFETCH(QString, name);
    QCOMPARE(UserSettingsFolder::nameProblem(name), QString());
    QTemporaryDir dir;
    const UserSettingsFolder folder(dir.path());
    // An accepted name maps to exactly path/name.ini; for example x.y becomes x.y.ini.
    QCOMPARE(folder.filePath(name), folder.path() + '/' + name + ".ini");
    TSettings store;
    OneEntry entry(store);
    QCOMPARE(saveUserSettings(store, folder, name).kind, UserSettingsOutcome::Kind::Done);
    QVERIFY(QFile::exists(folder.path() + '/' + name + ".ini"));
    QVERIFY(folder.names().contains(name));
}

void TestSettingsFolder::namesListsIniFilesWithoutLastExtension()
{
    QTemporaryDir dir;
    const UserSettingsFolder folder(dir.path());
    QString error;
    QVERIFY(folder.ensureExists(&error));
    // Of these, only b.ini, x.y.ini and a blank.ini qualify. The .txt file, the hidden file, the
    // upper-case INI file, the bare ini file and the dir.ini folder below are all left out.
    for (const char *file : {"b.ini", "x.y.ini", "a blank.ini", "notes.txt", ".hidden.ini", "UPPER.INI", "ini"})
        QVERIFY(touch(folder.path() + '/' + file));
    QVERIFY(QDir(folder.path()).mkdir("dir.ini"));
    // Names come back sorted, with only the last .ini removed, so x.y.ini is listed as x.y.
    QCOMPARE(folder.names(), QStringList({"a blank", "b", "x.y"}));
}

void TestSettingsFolder::saveCreatesOwnerOnlyFileAndListsIt()
{
    QTemporaryDir dir;
    const UserSettingsFolder folder(dir.path());
    // The constructor does not create the folder; saving must create it.
    QVERIFY(!QFileInfo::exists(folder.path()));
    TSettings store;
    OneEntry entry(store);
    QCOMPARE(saveUserSettings(store, folder, "boat").kind, UserSettingsOutcome::Kind::Done);
    const QString file = dir.filePath("UserSettings/boat.ini");
    QVERIFY(QFileInfo(file).isFile());
    QCOMPARE(modeOf(file), 0600u);
    QCOMPARE(folder.names(), QStringList({"boat"}));

    // Saving again over a file that others could read restricts it again.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QCOMPARE(saveUserSettings(store, folder, "boat").kind, UserSettingsOutcome::Kind::Done);
    QCOMPARE(modeOf(file), 0600u);
}

void TestSettingsFolder::saveWithoutNameDoesNothing()
{
    QTemporaryDir dir;
    const UserSettingsFolder folder(dir.path());
    TSettings store;
    OneEntry entry(store);
    QCOMPARE(saveUserSettings(store, folder, QString()).kind, UserSettingsOutcome::Kind::Nothing);
    // An empty name reports Nothing yet still leaves the UserSettings folder behind, with no file
    // in it.
    QCOMPARE(filesBelow(dir.path()), QStringList({"UserSettings"}));
}

void TestSettingsFolder::folderThatCannotBeCreatedIsNamed()
{
    QTemporaryDir dir;
    // The base is a plain file: no folder can be made below it.
    QVERIFY(touch(dir.filePath("base")));
    const UserSettingsFolder folder(dir.filePath("base"));
    TSettings store;
    OneEntry entry(store);
    const UserSettingsOutcome out = saveUserSettings(store, folder, "boat");
    QCOMPARE(out.kind, UserSettingsOutcome::Kind::Failed);
    // The error names the folder in native separators, as the user would see it.
    QVERIFY2(out.error.contains("cannot be created") && out.error.contains(QDir::toNativeSeparators(folder.path())),
             qPrintable(out.error));
}

void TestSettingsFolder::fileThatCannotBeWrittenIsNamed()
{
    QTemporaryDir dir;
    const UserSettingsFolder folder(dir.path());
    // A folder in the file's place cannot be replaced by the file.
    QVERIFY(QDir().mkpath(folder.path() + "/boat.ini"));
    TSettings store;
    OneEntry entry(store);
    const UserSettingsOutcome out = saveUserSettings(store, folder, "boat");
    QCOMPARE(out.kind, UserSettingsOutcome::Kind::Failed);
    QVERIFY2(out.error.contains("cannot be written")
                 && out.error.contains(QDir::toNativeSeparators(folder.path() + "/boat.ini")),
             qPrintable(out.error));
}

void TestSettingsFolder::loadWithoutChoiceAsksForOne()
{
    QTemporaryDir dir;
    const UserSettingsFolder folder(dir.path());
    TSettings store;
    OneEntry entry(store);
    // A marker value shows that no observer load ran.
    entry.loaded = "untouched";
    const UserSettingsOutcome out = loadUserSettings(store, folder, QString());
    QCOMPARE(out.kind, UserSettingsOutcome::Kind::Failed);
    QCOMPARE(out.error, QStringLiteral("Choose a saved setting first."));
    QCOMPARE(entry.loaded, QStringLiteral("untouched"));
}

void TestSettingsFolder::loadReadsTheChosenFile()
{
    QTemporaryDir dir;
    const UserSettingsFolder folder(dir.path());
    TSettings store;
    OneEntry entry(store);
    QCOMPARE(saveUserSettings(store, folder, "x.y").kind, UserSettingsOutcome::Kind::Done);
    QCOMPARE(loadUserSettings(store, folder, "x.y").kind, UserSettingsOutcome::Kind::Done);
    // The observer reads back v, so the load went through the file that OneEntry's save wrote.
    QCOMPARE(entry.loaded, QStringLiteral("v"));
    const UserSettingsOutcome missing = loadUserSettings(store, folder, "gone");
    QCOMPARE(missing.kind, UserSettingsOutcome::Kind::Failed);
    // Loading a missing file fails with a message naming gone.ini.
    QVERIFY2(missing.error.contains("gone.ini"), qPrintable(missing.error));
    // An unsafe name is refused on load just as on save.
    QCOMPARE(loadUserSettings(store, folder, "../x").kind, UserSettingsOutcome::Kind::Failed);
}

KORVEX_TEST_GUILESS_MAIN(tst_settings_folder, TestSettingsFolder)
#include "tst_settings_folder.moc"
