/*
 * Checks how user settings move between the main window's form values, the TSettings store and the
 * INI files in a settings folder. WindowStandIn attaches to the store and plays the window's part.
 * saveUserSettings reaches its SaveSettings, which stages the form into a record and writes it
 * into the store. TSettings::LoadFrom reaches its LoadSettings, which reads the record back and
 * displays it. Most tests start from the reference Default.ini, change one line of it with
 * defaultIniWith, and check what is refused, what falls back to base values and what is left as it
 * was.
 */
#include "config/IniText.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"
#include "config/StagedRecord.h"
#include "config/UserSettings.h"
#include "config/UserSettingsFolder.h"
#include "domain/RegionCatalogue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The main window's part in saving and loading, on plain form values: save
// stages the shown values into the defaults, load displays what was read.
class WindowStandIn : public ISettings
{
public:
    // Attaching in the constructor is what lets saveUserSettings and LoadFrom reach this object,
    // and the destructor detaches it again before it is destroyed.
    explicit WindowStandIn(TSettings &store) : store(store) { store.Attach(this); }
    ~WindowStandIn() override { store.Remove(this); }

    bool SaveSettings() override
    {
        // The staging user and time text are fixed, so the saved file comes out the same on every
        // run and can be compared byte for byte with Default.ini.
        const StageResult staged =
            stageRecord(form, defaultRecord(), QStringLiteral("ADM1"), QStringLiteral("12.12.26 10:00:00"));
        // A refused form, such as a non-numeric Unit-ID, keeps its message and returns false. The
        // tests then expect saveUserSettings to report Stopped and write no file.
        if (!staged.ok) {
            errors << staged.error;
            return false;
        }
        usersettings::toSettings(store, name, staged.record);
        return true;
    }

    // On a failed read only the error is kept, so record and form stay as they were.
    // unreadableValuesEndTheLoad relies on this.
    void LoadSettings() override
    {
        const usersettings::LoadResult loaded = usersettings::fromSettings(store);
        if (!loaded.record) {
            errors << loaded.error;
            return;
        }
        record = *loaded.record;
        // The current form is passed as the base, so fields that displayRecord does not set, such
        // as unitId and mmsi, keep their shown text.
        form = displayRecord(*loaded.record, form);
    }

    TSettings &store;
    // The name the record is stored under; saveUserSettings is given the name separately.
    QString name;
    TFormValues form;
    // Empty until a load succeeds, so tests can tell whether LoadSettings got a record.
    std::optional<TDeviceData> record;
    QStringList errors;
};

// The window after the first showing and a read-out: defaults shown, the
// identifier fields filled, and the chosen region's (Africa's) map reference
// expected, as the first showing sets it.
TFormValues defaultsWithIdentifiers()
{
    // The defaults are displayed onto an empty form first, and then the identifier fields are
    // filled in. Without them staging refuses the save, as savingBeforeReadOutWritesNothing shows.
    TFormValues v = displayRecord(defaultRecord(), TFormValues{});
    v.mapReferenceHdd = QString::fromLatin1(region::of(cyAfrica).mapReference);
    v.unitId = QStringLiteral("970210001");
    v.mmsi = QStringLiteral("887210001");
    v.serial1 = QStringLiteral("970210001");
    v.serial2 = QStringLiteral("887210001");
    return v;
}

QByteArray defaultIni()
{
    return readAll(QStringLiteral(KORVEX_TEST_DATA "/settings/Default.ini"));
}

// Default.ini with one line replaced (or removed when `line` is empty).
QByteArray defaultIniWith(const QByteArray &key, const QByteArray &line)
{
    // Splitting on LF alone leaves each line's CR in place, so a replacement gets '\r' added to
    // keep CRLF endings. The match needs "key=", so the key MMSI never hits the line MMSI_SV=0.
    // Only the first matching line changes, and an absent key returns the file unchanged.
    QList<QByteArray> lines = defaultIni().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(key + '=')) {
            if (line.isEmpty())
                lines.removeAt(i);
            else
                lines[i] = line + '\r';
            break;
        }
    }
    return lines.join('\n');
}

// A record unlike the defaults in every field the file holds.
TDeviceData everyFieldChanged()
{
    // MMSI and MMSI_SV are not set here. recordRoundTrip expects them as 0 after reading back.
    TDeviceData r;
    r.Device = 3;
    r.IMO = 123456789;
    r.ShipsName = QStringLiteral("SEA SPRITE");
    r.CallSign = QStringLiteral("DL1AB");
    r.Destination = QStringLiteral("HAMBURG");
    r.A = 12;
    r.B = 34;
    r.C = 5;
    r.D = 6;
    r.ShipTyp = 30;
    r.Freq1 = QStringLiteral("2001");
    r.Freq2 = QStringLiteral("2002");
    r.Prox_en = false;
    r.Prox_rad = 2500;
    r.Prox_Dist = 25;
    r.Prox_Time = 1800;
    r.RepRate_Dist = 10;
    r.RepRate_Time = 2;
    r.Secure_en = 1;
    r.EncrypMode = 0;
    r.Stanag_Key = QStringLiteral("0x1111,0x2222,0x3333,0x4444,0x5555,0x6666,0x7777,0x8888");
    r.CS_en = false;
    r.AIS_SART_en = true;
    r.DSC_en = true;
    r.Msg27_en = true;
    r.Geof_en = false;
    r.Geof_rad = 9990;
    r.Tamper = false;
    r.Tamper_mode = 1;
    r.BracketTurnOff = true;
    r.Tamper_Key = QStringLiteral("0xABCD,0x0001,0x0002,0x0003,0x0004,0x0005,0x0006,0x0007");
    r.GPS_Tamp_en = true;
    r.Supply_Tamp_en = true;
    r.Solar_en = false;
    r.HF_HiPwr = false;
    r.BTM_en = true;
    r.MarPin_en = false;
    r.MarPin_ASM1 = QStringLiteral("2087");
    r.MarPin_ASM2 = QStringLiteral("2088");
    r.MarPin_MO = 10;
    r.MarPin_NM = 30;
    r.Sat_en = true;
    r.RepRate_SatMutiplier = 72;
    r.Sat_EMail = QStringLiteral("ops@example.org");
    r.Sat_Number = QStringLiteral("+88216012345");
    r.MapName = QStringLiteral(".\\Harbour.map");
    r.MapReference = QStringLiteral("REF-1234");
    return r;
}

} // namespace

class TestUserSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaultsFileMatchesReference();
    void savingBeforeReadOutWritesNothing();
    void recordRoundTrip();
    void wrongPartCountLeavesOnlyThatKey_data();
    void wrongPartCountLeavesOnlyThatKey();
    void bracketValueChoosesUsageOnly();
    void unreadableValuesEndTheLoad_data();
    void unreadableValuesEndTheLoad();
    void truthValues_data();
    void truthValues();
    void identifierKeysNeverChangeTheIdFields();
    void commaInListTextIsRefused_data();
    void commaInListTextIsRefused();
};

void TestUserSettings::defaultsFileMatchesReference()
{
    // Saving the default form under "Default" must give exactly the reference file, and the folder
    // must then list only that name.
    QTemporaryDir dir;
    TSettings store;
    WindowStandIn window(store);
    window.form = defaultsWithIdentifiers();
    window.name = QStringLiteral("Default");
    const UserSettingsFolder folder(dir.path());
    const UserSettingsOutcome out = saveUserSettings(store, folder, window.name);
    QVERIFY2(out.kind == UserSettingsOutcome::Kind::Done, qPrintable(out.error + window.errors.join('|')));
    QCOMPARE(readAll(folder.filePath("Default")), defaultIni());
    QCOMPARE(folder.names(), QStringList({"Default"}));
}

void TestUserSettings::savingBeforeReadOutWritesNothing()
{
    QTemporaryDir dir;
    TSettings store;
    WindowStandIn window(store);
    // Without a read-out the Unit-ID field is empty, so staging fails on it first and the save
    // stops before any file exists.
    window.form = displayRecord(defaultRecord(), TFormValues{}); // identifier fields still empty
    const UserSettingsFolder folder(dir.path());
    const UserSettingsOutcome out = saveUserSettings(store, folder, "Fresh");
    QCOMPARE(out.kind, UserSettingsOutcome::Kind::Stopped);
    QCOMPARE(window.errors, QStringList({"Unit-ID is not a number !"}));
    QVERIFY(!QFile::exists(folder.filePath("Fresh")));
    QVERIFY(folder.names().isEmpty());
}

void TestUserSettings::recordRoundTrip()
{
    TSettings store;
    const TDeviceData saved = everyFieldChanged();
    // Writing a record also records its name as the current user setting under Main/UserSettings.
    usersettings::toSettings(store, "Round", saved);
    QCOMPARE(store.GetSetting("Main", "UserSettings"), QStringLiteral("Round"));

    // A fresh store with no window attached, so LoadFrom only reads the file and fromSettings is
    // then called by hand on the text ini::write produced.
    TSettings reread;
    const QByteArray text = ini::write(store.entries());
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath("r.ini"), text));
    QVERIFY(reread.LoadFrom(dir.filePath("r.ini")));
    const usersettings::LoadResult loaded = usersettings::fromSettings(reread);
    QVERIFY2(loaded.record, qPrintable(loaded.error));
    TDeviceData expected = saved;
    // Not kept in the file: the identifiers, and what the device reports.
    expected.MMSI = 0;
    expected.MMSI_SV = 0;
    QCOMPARE(*loaded.record, expected);
}

void TestUserSettings::wrongPartCountLeavesOnlyThatKey_data()
{
    QTest::addColumn<QByteArray>("line");
    // Three and five parts, an empty value and a removed line: each is a Proximity value the
    // loader cannot split into its four parts.
    QTest::newRow("Proximity 3 parts") << QByteArray("Proximity=0,2500,25");
    QTest::newRow("Proximity 5 parts") << QByteArray("Proximity=0,2500,25,1800,7");
    QTest::newRow("Proximity empty") << QByteArray("Proximity=");
    QTest::newRow("Proximity missing") << QByteArray();
}

void TestUserSettings::wrongPartCountLeavesOnlyThatKey()
{
    QFETCH(QByteArray, line);
    // HighSea and ShipTyp are moved off their defaults, so the checks below show that loading went
    // on past the bad Proximity line. For example, HighSea=25,1800 gives RepRate_Dist 25 and
    // RepRate_Time 1800.
    QByteArray text = defaultIniWith("Proximity", line);
    text.replace("HighSea=100,60", "HighSea=25,1800");
    text.replace("ShipTyp=90", "ShipTyp=30");
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath("p.ini"), text));
    TSettings store;
    WindowStandIn window(store);
    QVERIFY(store.LoadFrom(dir.filePath("p.ini")));
    QVERIFY2(window.record, qPrintable(window.errors.join('|')));
    // Only the four proximity fields fall back to the loadBase values.
    const TDeviceData base = usersettings::loadBase();
    QCOMPARE(window.record->Prox_en, base.Prox_en);
    QCOMPARE(window.record->Prox_rad, base.Prox_rad);
    QCOMPARE(window.record->Prox_Dist, base.Prox_Dist);
    QCOMPARE(window.record->Prox_Time, base.Prox_Time);
    QCOMPARE(window.record->RepRate_Dist, 25);
    QCOMPARE(window.record->RepRate_Time, 1800);
    QCOMPARE(window.record->ShipTyp, 30);
}

void TestUserSettings::bracketValueChoosesUsageOnly()
{
    QTemporaryDir dir;
    // The three Bracket parts fill Tamper, Tamper_mode and BracketTurnOff in that order: -1 reads
    // as true, 3 is the mode, 0 reads as false.
    QVERIFY(writeAll(dir.filePath("b.ini"), defaultIniWith("Bracket", "Bracket=-1,3,0")));
    TSettings store;
    WindowStandIn window(store);
    window.form = defaultsWithIdentifiers();
    // Both form flags start false, so the checks below show what display changed and what it left.
    window.form.turnOffProhibited = false; // first radio button shown before
    window.form.bracketTamper = false;
    QVERIFY(store.LoadFrom(dir.filePath("b.ini")));
    QVERIFY2(window.record, qPrintable(window.errors.join('|')));
    QCOMPARE(window.record->Tamper, true);
    QCOMPARE(window.record->Tamper_mode, 3);
    QCOMPARE(window.record->BracketTurnOff, false);
    QCOMPARE(window.form.turnOffProhibited, true); // the second radio button
    QCOMPARE(window.form.bracketTamper, false);    // the tick box is not displayed
}

void TestUserSettings::unreadableValuesEndTheLoad_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("quoted");
    // Each row names the key, the replacement line (empty removes it) and the quoted bad text the
    // error must contain. A missing or empty value is quoted as "".
    QTest::newRow("whole number") << QByteArray("IMO") << QByteArray("IMO=12a") << "\"12a\"";
    // Too large for a whole number, so it is refused instead of being cut down.
    QTest::newRow("whole number too large")
        << QByteArray("ShipTyp") << QByteArray("ShipTyp=99999999999") << "\"99999999999\"";
    QTest::newRow("empty whole number") << QByteArray("Device") << QByteArray("Device=") << "\"\"";
    QTest::newRow("missing whole number") << QByteArray("Device") << QByteArray() << "\"\"";
    QTest::newRow("number part of a list") << QByteArray("Dimension") << QByteArray("Dimension=1,x,3,4") << "\"x\"";
    QTest::newRow("truth part of a list") << QByteArray("Geofence") << QByteArray("Geofence=maybe,200") << "\"maybe\"";
    QTest::newRow("single truth value") << QByteArray("CarrierSense") << QByteArray("CarrierSense=yes") << "\"yes\"";
    // 1.5 is refused because only whole numbers are read, not rounded.
    QTest::newRow("decimal is no whole number") << QByteArray("HighSea") << QByteArray("HighSea=1.5,60") << "\"1.5\"";
}

void TestUserSettings::unreadableValuesEndTheLoad()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, line);
    QFETCH(QString, quoted);
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath("u.ini"), defaultIniWith(key, line)));
    TSettings store;
    WindowStandIn window(store);
    window.form = defaultsWithIdentifiers();
    // The form is copied before loading, so the last check shows a failed load displays nothing at
    // all.
    const TFormValues before = window.form;
    QVERIFY(store.LoadFrom(dir.filePath("u.ini")));
    QVERIFY(!window.record);
    // Exactly one error: the first unreadable value ends the load.
    QCOMPARE(window.errors.size(), 1);
    QVERIFY2(window.errors.first().contains(quoted), qPrintable(window.errors.first()));
    QVERIFY2(window.errors.first().contains(QString::fromLatin1(key)), qPrintable(window.errors.first()));
    QCOMPARE(window.form, before); // nothing displayed
}

void TestUserSettings::truthValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    // -1 and any non-zero number are true and 0 is false. Words are read without regard to letter
    // case.
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("any other number") << "2" << true;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("fAlSe") << "fAlSe" << false;
}

void TestUserSettings::truthValues()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QByteArray file = defaultIniWith("DSC_en", "DSC_en=" + text.toLatin1());
    // The same text goes into the first and third Bracket parts, with mode 1 in between. This
    // relies on Default.ini holding exactly "Bracket=-1,3,0", otherwise the replace does nothing.
    file.replace("Bracket=-1,3,0", "Bracket=" + text.toLatin1() + ",1," + text.toLatin1());
    TSettings store;
    // An unrelated entry is put in the store first, so loading is checked on a store that is not
    // empty.
    store.SetSetting("x", "y", "z");
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath("t.ini"), file));
    QVERIFY(store.LoadFrom(dir.filePath("t.ini")));
    const usersettings::LoadResult loaded = usersettings::fromSettings(store);
    QVERIFY2(loaded.record, qPrintable(loaded.error));
    QCOMPARE(loaded.record->DSC_en, value);
    QCOMPARE(loaded.record->Tamper, value);
    QCOMPARE(loaded.record->BracketTurnOff, value);
}

void TestUserSettings::identifierKeysNeverChangeTheIdFields()
{
    QByteArray text = defaultIni();
    // The CRLF is part of the search text, so "MMSI=0" cannot match inside the MMSI_SV line.
    text.replace("MMSI=0\r\n", "MMSI=111222333\r\n");
    text.replace("MMSI_SV=0\r\n", "MMSI_SV=444555666\r\n");
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath("id.ini"), text));
    TSettings store;
    WindowStandIn window(store);
    window.form = defaultsWithIdentifiers();
    window.form.serial1 = QStringLiteral("970210009");
    window.form.serial2 = QStringLiteral("887210009");
    QVERIFY(store.LoadFrom(dir.filePath("id.ini")));
    QVERIFY2(window.record, qPrintable(window.errors.join('|')));
    // The identifier keys in the file are ignored, so the record keeps 0 for both.
    QCOMPARE(window.record->MMSI, 0);
    QCOMPARE(window.record->MMSI_SV, 0);
    // Display leaves Edit_Serial1/2 as they are and does not touch the ID edits.
    QVERIFY(!window.form.serial1.has_value());
    QVERIFY(!window.form.serial2.has_value());
    QCOMPARE(window.form.unitId, QStringLiteral("970210001"));
    QCOMPARE(window.form.mmsi, QStringLiteral("887210001"));

    // Unreadable identifier keys do not matter either: they are not read.
    text.replace("MMSI=111222333", "MMSI=none");
    QVERIFY(writeAll(dir.filePath("id.ini"), text));
    // Clearing the record first proves the second LoadFrom really produced a fresh record.
    window.record.reset();
    QVERIFY(store.LoadFrom(dir.filePath("id.ini")));
    QVERIFY2(window.record, qPrintable(window.errors.join('|')));
}

void TestUserSettings::commaInListTextIsRefused_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("named");
    // Each row puts a comma into one list text and expects the error to name that field's label.
    QTest::newRow("e-mail") << "ops@example.org,cc@example.org"
                            << ""
                            << "Satellite E-Mail Address";
    QTest::newRow("number") << ""
                            << "+882,16012345"
                            << "Thuraya Satellite Number";
}

void TestUserSettings::commaInListTextIsRefused()
{
    QFETCH(QString, email);
    QFETCH(QString, number);
    QFETCH(QString, named);
    QTemporaryDir dir;
    TSettings store;
    WindowStandIn window(store);
    window.form = defaultsWithIdentifiers();
    window.form.satEmail = email;
    window.form.satNumber = number;
    const UserSettingsFolder folder(dir.path());
    const UserSettingsOutcome out = saveUserSettings(store, folder, "Comma");
    QCOMPARE(out.kind, UserSettingsOutcome::Kind::Stopped);
    QCOMPARE(window.errors.size(), 1);
    QVERIFY2(window.errors.first().contains(named), qPrintable(window.errors.first()));
    // A refused save writes no file, so the same name can be used again below.
    QVERIFY(!QFile::exists(folder.filePath("Comma")));

    // The keys are single values: their commas are fine.
    window.errors.clear();
    window.form.satEmail.clear();
    window.form.satNumber.clear();
    // The keys are stored as one value each, so their commas pass staging and are written whole
    // between CRLF endings.
    window.form.tamperKey = QStringLiteral("0x1234,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x5678");
    QCOMPARE(saveUserSettings(store, folder, "Comma").kind, UserSettingsOutcome::Kind::Done);
    QVERIFY(readAll(folder.filePath("Comma"))
                .contains("\r\nTamper_Key=0x1234,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x5678\r\n"));
}

KORVEX_TEST_GUILESS_MAIN(tst_user_settings, TestUserSettings)
#include "tst_user_settings.moc"
