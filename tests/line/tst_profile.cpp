// A production profile is read and checked whole before the first device:
// every kind of fault is refused with the file and the line that hold it,
// and nothing is written; a good profile gives the values the run uses.

#include "line/LineFolder.h"
#include "support/TestCase.h"

#include "domain/MapLimits.h"
#include "line/MmsiLedger.h"
#include "line/ProfileCheck.h"
#include "line/ProfileFile.h"

#include <QRandomGenerator>
#include <QTest>

namespace profilefaults {

// Each fault spoils one file of the good folder that LineFolder writes, so that reading it gives
// exactly one problem; the values are cast to int to travel through the data table of
// faultsAreRefusedAtTheirLine.
enum class Fault {
    NoSettingsKey,
    EmptySettings,
    SettingsMissing,
    SettingsUnreadableValue,
    SettingsReservedCharacter,
    SettingsUnknownChannel,
    MapMissing,
    MapOfNoRegion,
    MapNotAMapFile,
    MapOfAnotherRegion,
    MapListMalformed,
    MapTooManyMarks,
    RegionDataMissing,
    UpdateMissing,
    UpdateWithoutHeaderEnd,
    UpdateWithoutVersion,
    UpdateVersionUnreadable,
    IdentifyNoTruth,
    UnknownKey,
    KeyOutsideTheSection,
    KeyTwice,
    ListMissing,
    ListMmsiShort,
    ListMmsiWithLetter,
    ListDuplicate,
    ListEmpty,
    LedgerMalformed,
    LedgerAllUsed,
};

// Edits the folder in place and can be called more than once on the same folder, as
// everyFaultIsNamedAtOnce does. A failing QVERIFY here returns only from this function, so callers
// must check QTest::currentTestFailed before reading.
void apply(Fault fault, const linefolder::LineFolder &f)
{
    // The body of 32 bytes lets the two update cases below keep a proper header end, so the only
    // thing wrong is the version line.
    const QByteArray update32(32, '\x5A');
    switch (fault) {
    case Fault::NoSettingsKey:
        f.edit("line.ini", "Settings=Fleet.ini\r\n", "");
        break;
    case Fault::EmptySettings:
        // The key keeps its line and only its value goes, so the problem sits on the Settings
        // line.
        f.edit("line.ini", "Settings=Fleet.ini", "Settings=");
        break;
    case Fault::SettingsMissing:
        // The profile still names Fleet.ini, so the fault is told on the profile's Settings line
        // and quotes the name it could not find.
        QVERIFY(QFile::remove(f.path("Fleet.ini")));
        break;
    case Fault::SettingsUnreadableValue:
        // The settings file still exists but holds a value its loader cannot read; the problem is
        // still put on the profile's Settings line and quotes the word.
        f.edit("Fleet.ini", "CarrierSense=-1", "CarrierSense=maybe");
        break;
    case Fault::SettingsReservedCharacter:
        // The file loads, and it is staging that refuses it: the problem text names ShipName as
        // being in the settings file.
        f.edit("Fleet.ini", "ShipName=\r\n", "ShipName=PILOT*1\r\n");
        break;
    case Fault::SettingsUnknownChannel:
        // 9999 replaces the first channel and is not one the device has; the expected text names
        // "Channel 1".
        f.edit("Fleet.ini", "Freq=2087,2088", "Freq=9999,2088");
        break;
    case Fault::MapMissing:
        QVERIFY(QFile::remove(f.path("Cape.za")));
        break;
    case Fault::MapOfNoRegion:
        // Both the file and the profile's Map value are changed, so the file is found but its
        // extension names no region; the text quotes ".qq".
        QVERIFY(QFile::rename(f.path("Cape.za"), f.path("Cape.qq")));
        f.edit("line.ini", "Map=Cape.za", "Map=Cape.qq");
        break;
    case Fault::MapNotAMapFile:
        QVERIFY(writeAll(f.path("Cape.za"), "Dear harbour master,\r\n"));
        break;
    case Fault::MapOfAnotherRegion:
        // A well-formed map saved for Singapore under a .za name, so the refusal comes from the
        // region check and names Singapore.
        QVERIFY(mapexample::saveMap(f.path("Cape.za"), cySingapore, TMapContent{}));
        break;
    case Fault::MapListMalformed:
        // The map's companion list gets a second field that is no number; the problem is still put
        // on the profile's Map line and names the list file.
        QVERIFY(writeAll(f.path("Cape_GeoFence_C1.dat"), "25.000000\tnorth\r\n"));
        break;
    case Fault::MapTooManyMarks: {
        // The fixed seed makes the scattered marks the same on every run.
        QRandomGenerator rng(5);
        // One mark more than a page takes: the map saves and loads, but the device cannot hold it,
        // and the problem names the first page file, Cape_Map_0.dat.
        const TMapContent full = mapexample::scattered(rng, {maplimits::MarksPerPage + 1, 0, 0}, {0, 0, 0}, {0, 0, 0});
        QVERIFY(mapexample::saveMap(f.path("Cape.za"), cyAfrica, full));
        break;
    }
    case Fault::RegionDataMissing:
        // This removes the region's file in the data folder, not the profile's map; the problem is
        // still told on the Map line and names Africa.
        QVERIFY(QFile::remove(QDir(f.dataFolder()).filePath(region::regionMapFileName(cyAfrica))));
        break;
    case Fault::UpdateMissing:
        QVERIFY(QFile::remove(f.path("Demo_Update_4.08.kvx")));
        break;
    case Fault::UpdateWithoutHeaderEnd:
        // A version line but no blank line after it, so the header never ends.
        QVERIFY(writeAll(f.path("Demo_Update_4.08.kvx"), "SWver: 4.08\r\nand no end of header"));
        break;
    case Fault::UpdateWithoutVersion:
        // The header ends properly but holds no SWver line.
        QVERIFY(writeAll(f.path("Demo_Update_4.08.kvx"), "Korvex update\r\n\r\n" + update32));
        break;
    case Fault::UpdateVersionUnreadable:
        // A version is given but with a suffix, and the text quotes the whole value "4.08 beta".
        QVERIFY(writeAll(f.path("Demo_Update_4.08.kvx"), "SWver: 4.08 beta\r\n\r\n" + update32));
        break;
    case Fault::IdentifyNoTruth:
        f.edit("line.ini", "Identify=-1", "Identify=sometimes");
        break;
    case Fault::UnknownKey:
        // The misspelt key stays on the Update line; Update itself may be left out, so only the
        // unknown key is refused.
        f.edit("line.ini", "Update=", "Upadte=");
        break;
    case Fault::KeyOutsideTheSection:
        f.edit("line.ini", "[Profile]\r\n", "Map=Cape.za\r\n[Profile]\r\n");
        break;
    case Fault::KeyTwice:
        // The second Identify lands on the line after the first one, and the text points back to
        // the first.
        f.edit("line.ini", "Identify=-1\r\n", "Identify=-1\r\nIdentify=0\r\n");
        break;
    case Fault::ListMissing:
        QVERIFY(QFile::remove(f.path("fleet-mmsi.txt")));
        break;
    case Fault::ListMmsiShort:
        f.edit("fleet-mmsi.txt", "211000002", "21100002");
        break;
    case Fault::ListMmsiWithLetter:
        f.edit("fleet-mmsi.txt", "211000002", "21100000O");
        break;
    case Fault::ListDuplicate:
        f.edit("fleet-mmsi.txt", " 211000003 ", "211000001");
        break;
    case Fault::ListEmpty:
        // Only a comment and a blank line, so the list has no entry and the problem is on the file
        // as a whole.
        QVERIFY(writeAll(f.path("fleet-mmsi.txt"), "# none yet\r\n\r\n"));
        break;
    case Fault::LedgerMalformed:
        QVERIFY(writeAll(f.path("fleet-mmsi.txt.ledger"),
                         mmsiledgerfile::headerLine()
                             + "2026-12-14T10:15:02.123Z;sent;211000001;ttyUSB0;970210001;;\r\n"
                             + "2026-12-14T10:16:02.123Z;lost;211000002;ttyUSB1;970210002;;\r\n"));
        break;
    case Fault::LedgerAllUsed: {
        // One Assigned event for each MMSI of the list leaves none to give, which is refused on
        // the profile's MmsiList line, not in the ledger.
        QByteArray ledger = mmsiledgerfile::headerLine();
        for (const QString &mmsi : linefolder::mmsis())
            ledger += mmsiledgerfile::lineOf({QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC),
                                              MmsiState::Assigned, mmsi, QStringLiteral("ttyUSB0"),
                                              QStringLiteral("970210001"), QString(), QString()});
        QVERIFY(writeAll(f.path("fleet-mmsi.txt.ledger"), ledger));
        break;
    }
    }
}

} // namespace profilefaults

class TestProfile : public QObject
{
    Q_OBJECT

private slots:
    void aGoodProfileGivesWhatTheRunUses();
    void pathsAreRelativeToTheProfilesFolder();
    void optionalKeysMayBeLeftOut();
    void faultsAreRefusedAtTheirLine_data();
    void faultsAreRefusedAtTheirLine();
    void everyFaultIsNamedAtOnce();
    void eachDeviceIsStagedWithItsOwnIdentity();
    void keysAreOneTable();
};

void TestProfile::aGoodProfileGivesWhatTheRunUses()
{
    // Each test builds its own complete, good folder of profile, settings, map, update and MMSI
    // list.
    linefolder::LineFolder f;
    const ProfileRead read = readProfile(f.profile(), f.dataFolder());
    // value(0) gives a default problem when the list is empty, so the failure text can be built
    // whether or not there are problems.
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.value(0).message()));
    QVERIFY(read.profile);
    const Profile &p = *read.profile;
    QCOMPARE(p.path, f.profile());
    QCOMPARE(p.settingsPath, f.path("Fleet.ini"));
    QCOMPARE(p.settings.Freq1, QStringLiteral("2087"));
    QCOMPARE(p.settings.Prox_rad, 300);
    // The profile's map decides the name and reference staging takes.
    QCOMPARE(p.form.mapName, QStringLiteral("Cape.za"));
    // The staged map reference equals the map's own reference, read from the file, as checked two
    // lines below.
    QCOMPARE(p.form.mapReferenceHdd, mapexample::africaReference());
    QCOMPARE(p.map.path, f.path("Cape.za"));
    QCOMPARE(p.map.country, cyAfrica);
    QCOMPARE(p.map.content, mapexample::small());
    QCOMPARE(p.map.pages, mapexample::africa());
    QCOMPARE(p.map.reference, mapexample::africaReference());
    // Checksums are compared as their text form.
    QCOMPARE(checksumText(p.map.checksums), mapexample::smallSums);
    QVERIFY(p.update);
    QCOMPARE(p.update->path, f.path("Demo_Update_4.08.kvx"));
    QCOMPARE(p.update->version, QStringLiteral("4.08"));
    QCOMPARE(p.update->bytes, readAll(f.path("Demo_Update_4.08.kvx")));
    QVERIFY(p.identify);
    QCOMPARE(p.mmsiListPath, f.path("fleet-mmsi.txt"));
    QCOMPARE(p.mmsis, linefolder::mmsis());
    QCOMPARE(p.stagingNote, QString());
    // Reading writes nothing: no ledger, no lock.
    QCOMPARE(filesBelow(f.dir.path()).filter(QStringLiteral("ledger")), QStringList());
}

void TestProfile::pathsAreRelativeToTheProfilesFolder()
{
    linefolder::LineFolder f;
    // The working folder is moved to an unrelated empty folder, so a path resolved against it
    // instead of the profile's folder would point to the wrong place.
    QTemporaryDir elsewhere;
    const WorkingFolder cwd(elsewhere.path());
    // The profile one folder down: its paths lead up, or are absolute.
    QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("profiles")));
    const QString profile = f.path("profiles/line.ini");
    // Settings and MmsiList lead up with "../", while Map is given as an absolute path.
    QVERIFY(writeAll(profile, "[Profile]\r\nSettings=../Fleet.ini\r\nMap=" + f.path("Cape.za").toUtf8()
                                  + "\r\nMmsiList=../fleet-mmsi.txt\r\n"));
    const ProfileRead read = readProfile(profile, f.dataFolder());
    QVERIFY2(read.profile, qPrintable(read.problems.value(0).message()));
    QCOMPARE(read.profile->settingsPath, f.path("Fleet.ini"));
    QCOMPARE(read.profile->map.path, f.path("Cape.za"));
    QCOMPARE(read.profile->mmsiListPath, f.path("fleet-mmsi.txt"));

    // The working folder holds a settings file of that name: it is not the one meant.
    QVERIFY(writeAll(QDir(elsewhere.path()).filePath(QStringLiteral("Fleet.ini")), readAll(f.path("Fleet.ini"))));
    // Settings=Fleet.ini now means profiles/Fleet.ini, which does not exist, although the working
    // folder holds a copy; MmsiList is left out, so this is the only problem.
    QVERIFY(writeAll(profile, "[Profile]\r\nSettings=Fleet.ini\r\nMap=../Cape.za\r\n"));
    const ProfileRead wrong = readProfile(profile, f.dataFolder());
    QVERIFY(!wrong.profile);
    QCOMPARE(wrong.problems.size(), 1);
    QCOMPARE(wrong.problems.first().line, linefolder::kSettingsLine);
    // The text must give the full native path it looked for, under profiles, showing which folder
    // was used.
    QVERIFY2(wrong.problems.first().text.contains(QDir::toNativeSeparators(f.path("profiles/Fleet.ini"))),
             qPrintable(wrong.problems.first().text));
}

void TestProfile::optionalKeysMayBeLeftOut()
{
    linefolder::LineFolder f;
    // Update is given empty, Identify is false, and MmsiList is absent; each of the three counts
    // as left out.
    QVERIFY(writeAll(f.profile(), "[Profile]\r\nSettings=Fleet.ini\r\nMap=Cape.za\r\nUpdate=\r\nIdentify=0\r\n"));
    const ProfileRead read = readProfile(f.profile(), f.dataFolder());
    QVERIFY2(read.profile, qPrintable(read.problems.value(0).message()));
    QVERIFY(!read.profile->update);
    QVERIFY(!read.profile->identify);
    // With no MmsiList the path stays empty and no MMSI is loaded.
    QCOMPARE(read.profile->mmsiListPath, QString());
    QVERIFY(read.profile->mmsis.isEmpty());
}

void TestProfile::faultsAreRefusedAtTheirLine_data()
{
    using profilefaults::Fault;
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("file"); // the file the problem names
    // Line numbers count from 1 in the file named by the file column.
    QTest::addColumn<int>("line");     // its line, 0 for the file as a whole
    QTest::addColumn<QString>("says"); // a part of what it says

    // File names relative to the folder; the test joins them to the folder and makes them native.
    const QString profile = QStringLiteral("line.ini"), list = QStringLiteral("fleet-mmsi.txt"),
                  ledger = QStringLiteral("fleet-mmsi.txt.ledger");
    QTest::newRow("no settings file named") << int(Fault::NoSettingsKey) << profile << 0 << "names no Settings";
    QTest::newRow("settings file named empty")
        << int(Fault::EmptySettings) << profile << linefolder::kSettingsLine << "Settings is empty";
    QTest::newRow("settings file missing")
        << int(Fault::SettingsMissing) << profile << linefolder::kSettingsLine << "\"Fleet.ini\"";
    QTest::newRow("settings file that does not load")
        << int(Fault::SettingsUnreadableValue) << profile << linefolder::kSettingsLine << "maybe";
    QTest::newRow("settings staging refuses: a reserved character")
        << int(Fault::SettingsReservedCharacter) << profile << linefolder::kSettingsLine
        << "ShipName in the settings file";
    QTest::newRow("settings staging refuses: a channel the device has not")
        << int(Fault::SettingsUnknownChannel) << profile << linefolder::kSettingsLine << "\"Channel 1\"";
    QTest::newRow("map file missing") << int(Fault::MapMissing) << profile << linefolder::kMapLine << "\"Cape.za\"";
    QTest::newRow("map file of no region") << int(Fault::MapOfNoRegion) << profile << linefolder::kMapLine << "\".qq\"";
    QTest::newRow("map file that is no map file")
        << int(Fault::MapNotAMapFile) << profile << linefolder::kMapLine << "is no map file";
    QTest::newRow("map file of another region's pages")
        << int(Fault::MapOfAnotherRegion) << profile << linefolder::kMapLine << "Singapore";
    QTest::newRow("map list that does not load")
        << int(Fault::MapListMalformed) << profile << linefolder::kMapLine << "Cape_GeoFence_C1.dat";
    QTest::newRow("map the device cannot hold")
        << int(Fault::MapTooManyMarks) << profile << linefolder::kMapLine << "Cape_Map_0.dat";
    QTest::newRow("region data missing") << int(Fault::RegionDataMissing) << profile << linefolder::kMapLine
                                         << "Africa";
    QTest::newRow("update file missing") << int(Fault::UpdateMissing) << profile << linefolder::kUpdateLine
                                         << "\"Demo_Update_4.08.kvx\"";
    QTest::newRow("update file without end of header")
        << int(Fault::UpdateWithoutHeaderEnd) << profile << linefolder::kUpdateLine << "is no update file";
    QTest::newRow("update file without version")
        << int(Fault::UpdateWithoutVersion) << profile << linefolder::kUpdateLine << "names no version";
    QTest::newRow("update file with a version of another form")
        << int(Fault::UpdateVersionUnreadable) << profile << linefolder::kUpdateLine << "\"4.08 beta\"";
    QTest::newRow("identify not a truth value")
        << int(Fault::IdentifyNoTruth) << profile << linefolder::kIdentifyLine << "sometimes";
    QTest::newRow("unknown key") << int(Fault::UnknownKey) << profile << linefolder::kUpdateLine << "\"Upadte\"";
    QTest::newRow("key outside the section") << int(Fault::KeyOutsideTheSection) << profile << 1 << "[Profile]";
    QTest::newRow("key given twice") << int(Fault::KeyTwice) << profile << linefolder::kIdentifyLine + 1
                                     << "line 5 already";
    QTest::newRow("MMSI list missing") << int(Fault::ListMissing) << profile << linefolder::kMmsiListLine
                                       << "\"fleet-mmsi.txt\"";
    // The list's lines are counted on their own, so these numbers are lines of fleet-mmsi.txt.
    QTest::newRow("MMSI of eight digits") << int(Fault::ListMmsiShort) << list << 3 << "\"21100002\"";
    QTest::newRow("MMSI with a letter") << int(Fault::ListMmsiWithLetter) << list << 3 << "\"21100000O\"";
    QTest::newRow("MMSI twice in the list") << int(Fault::ListDuplicate) << list << 4 << "on line 2 already";
    QTest::newRow("MMSI list without MMSI") << int(Fault::ListEmpty) << list << 0 << "holds no MMSI";
    QTest::newRow("ledger line that is no event") << int(Fault::LedgerMalformed) << ledger << 3 << "state";
    QTest::newRow("every MMSI of the list used")
        << int(Fault::LedgerAllUsed) << profile << linefolder::kMmsiListLine << "every MMSI";
}

void TestProfile::faultsAreRefusedAtTheirLine()
{
    QFETCH(int, fault);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, says);

    linefolder::LineFolder f;
    profilefaults::apply(profilefaults::Fault(fault), f);
    // apply may have failed one of its own checks and returned early; reading a half-spoiled
    // folder would then give misleading failures.
    if (QTest::currentTestFailed())
        return;
    // Taken after the fault is applied, so only what reading writes would make the lists differ.
    const QStringList before = filesBelow(f.dir.path());
    const ProfileRead read = readProfile(f.profile(), f.dataFolder());

    QVERIFY(!read.profile);
    QCOMPARE(read.problems.size(), 1);
    const FileProblem &problem = read.problems.first();
    // The problem carries the full native path, not the name as the profile gives it.
    QCOMPARE(problem.file, QDir::toNativeSeparators(f.path(file.toUtf8().constData())));
    QCOMPARE(problem.line, line);
    QVERIFY2(problem.text.contains(says), qPrintable(problem.text));
    // message() must start with the file and the line, or with the file and ": " alone when the
    // line is 0.
    QVERIFY2(problem.message().startsWith(
                 problem.file + (line > 0 ? QStringLiteral(", line %1: ").arg(line) : QStringLiteral(": "))),
             qPrintable(problem.message()));
    // Refused before anything started: not a file was written.
    QCOMPARE(filesBelow(f.dir.path()), before);
}

void TestProfile::everyFaultIsNamedAtOnce()
{
    linefolder::LineFolder f;
    // Three faults in three places: the settings file, the MMSI list and the update file. Reading
    // must go on past the first and report all three.
    profilefaults::apply(profilefaults::Fault::SettingsMissing, f);
    profilefaults::apply(profilefaults::Fault::ListDuplicate, f);
    profilefaults::apply(profilefaults::Fault::UpdateWithoutVersion, f);
    const ProfileRead read = readProfile(f.profile(), f.dataFolder());
    QVERIFY(!read.profile);
    QList<int> lines;
    for (const FileProblem &p : read.problems)
        lines << p.line;
    // Sorted because the test does not depend on the order problems are found in.
    std::sort(lines.begin(), lines.end());
    QCOMPARE(lines, (QList<int>{linefolder::kSettingsLine, 4 /* the list's */, linefolder::kUpdateLine}));
}

void TestProfile::eachDeviceIsStagedWithItsOwnIdentity()
{
    linefolder::LineFolder f;
    const ProfileRead read = readProfile(f.profile(), f.dataFolder());
    QVERIFY(read.profile);
    // The arguments are the unit ID, the MMSI, the admin ID and a time text, in that order.
    const StageResult staged = stageForDevice(*read.profile, QStringLiteral("970210005"), QStringLiteral("211000002"),
                                              QStringLiteral("LINE"), QStringLiteral("14.12.2026 10:00:00"));
    QVERIFY2(staged.ok, qPrintable(staged.error));
    // The record's MMSI field holds the unit ID, and MMSI_SV holds the MMSI.
    QCOMPARE(staged.record.MMSI, 970210005);    // the unit ID
    QCOMPARE(staged.record.MMSI_SV, 211000002); // the MMSI
    QCOMPARE(staged.record.Freq1, QStringLiteral("2087"));
    // Values not given by the profile come from the settings file read with it, as Freq1 above
    // does.
    QCOMPARE(staged.record.Geof_rad, 200);
    QCOMPARE(staged.record.MapReference, mapexample::africaReference());
    // Staging writes the map's name with a ".\" prefix, not its full path.
    QCOMPARE(staged.record.MapName, QStringLiteral(".\\Cape.za"));
    QCOMPARE(staged.adminId, QStringLiteral("LINE"));

    // A unit ID the read-out gave wrongly is refused as the window refuses it.
    const StageResult refused = stageForDevice(*read.profile, QStringLiteral("97021000X"), QStringLiteral("211000002"),
                                               QStringLiteral("LINE"), QStringLiteral("14.12.2026 10:00:00"));
    QVERIFY(!refused.ok);
    QCOMPARE(refused.error, QStringLiteral("Unit-ID is not a number !"));
}

void TestProfile::keysAreOneTable()
{
    // Every key of the table is read, and only those: a profile naming each
    // of them once has no problem of its text.
    QByteArray text = "[Profile]\r\n";
    // Identify needs a truth value, so it gets 0; any other key accepts "x", since parse checks
    // only the text and opens no file.
    for (const profilefile::TKeyRow &row : profilefile::keys())
        text += QByteArray(row.name) + "=" + (row.key == profilefile::Key::Identify ? "0" : "x") + "\r\n";
    const profilefile::TProfileText parsed = profilefile::parse(text, QStringLiteral("p.ini"));
    QVERIFY2(parsed.problems.isEmpty(), qPrintable(parsed.problems.value(0).message()));
    for (const profilefile::TKeyRow &row : profilefile::keys()) {
        QVERIFY(parsed.value(row.key));
        QCOMPARE(parsed.value(row.key)->line, int(row.key) + 2);
    }
    // Letter case counts, as for the settings files.
    const profilefile::TProfileText lower =
        profilefile::parse("[Profile]\r\nsettings=a.ini\r\nMap=b.za\r\n", QStringLiteral("p.ini"));
    // "settings" is an unknown key, and Settings is then missing, which gives two problems from
    // one line.
    QCOMPARE(lower.problems.size(), 2); // the unknown key, and no Settings
}

KORVEX_TEST_GUILESS_MAIN(tst_profile, TestProfile)
#include "tst_profile.moc"
