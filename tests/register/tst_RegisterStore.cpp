// The register in a station's own SQLite file: records stored whole and
// refused whole, never changed or deleted, a file of the first release
// brought forward with its records, two processes writing one file at
// once, the MMSI guard and reservations, lookups in time order, and
// records waiting in the outbox while the shared register cannot be
// reached.

#include "RegisterExamples.h"
#include "WriterProcesses.h"
#include "register/RegisterSchema.h"
#include "register/RegisterStore.h"

#include "support/TestCase.h"
#include "support/TestFiles.h"

#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A record of `unit` holding `mmsi` at `time`.
RegisterRecord heldRecord(const QString &mmsi, const QString &unit, const std::optional<QString> &serial,
                          const QDateTime &time)
{
    // Clearing the id makes the store give each appended record a new one, as recordsReadBackWhole
    // shows, so the same example can be appended many times without tripping the UNIQUE id that
    // refusedRecordsLeaveNoTrace hits.
    RegisterRecord r = plainExampleRecord();
    r.id = QUuid();
    r.mmsi = mmsi;
    r.unitId = unit;
    r.serialNumber = serial;
    r.time = time;
    return r;
}

// Loads an SQL dump (statements ending at a line's end with ";") into a new file.
QString loadDump(const QString &dump, const QString &file)
{
    // Lines are gathered until one ends with ";", then run as one statement. Lines starting with
    // "--" are dropped whole. The first failing statement stops the load and its text is returned
    // with the error, so an empty result means every statement ran. Trailing lines with no closing
    // ";" are never run.
    RawDatabase raw(QStringLiteral("QSQLITE"), file);
    QString statement;
    for (const QString &line : QString::fromUtf8(readAll(dump)).split(u'\n')) {
        if (line.startsWith(QLatin1String("--")))
            continue;
        statement += line + u'\n';
        if (line.endsWith(u';')) {
            if (const QString error = raw.run(statement); !error.isEmpty())
                return error + QStringLiteral(": ") + statement;
            statement.clear();
        }
    }
    return {};
}

// The tables, indexes and triggers of a file, as SQLite keeps their SQL.
QStringList schemaOf(const QString &file)
{
    // Objects SQLite makes for itself are left out and the rest are sorted by name, so two files
    // compare equal whatever order their objects were created in. Each entry is "type name", a
    // line break, then the stored SQL.
    RawDatabase raw(QStringLiteral("QSQLITE"), file);
    QSqlQuery query(raw.db());
    QStringList objects;
    query.exec(
        QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (query.next())
        objects << query.value(0).toString() + u' ' + query.value(1).toString() + u'\n' + query.value(2).toString();
    return objects;
}

// A port of 127.0.0.1 where nothing listens.
int closedPort()
{
    // The address is zeroed, so its port is 0 and bind lets the system pick a free loopback port.
    // getsockname reads that port back. Closing the socket without ever listening leaves the port
    // with nothing behind it, so a connection to it is refused at once. If bind or getsockname
    // fails, -1 is returned.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

} // namespace

class TestRegisterStore : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so the default path checked in
    // madeOnFirstUse never touches the user's real data folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void madeOnFirstUse()
    {
        QTemporaryDir dir;
        // The folders "not/yet" do not exist, so open must create the parent folders as well as
        // the file.
        const QString file = dir.filePath(QStringLiteral("not/yet/register.sqlite"));
        RegisterStore store;
        QString error;
        // std::nullopt gives no shared register, so the store works on this file alone.
        QVERIFY2(store.open(file, std::nullopt, &error), qPrintable(error));
        QVERIFY(QFile::exists(file));
        RawDatabase raw(QStringLiteral("QSQLITE"), file);
        // schema_version keeps one row per step that has run, so "1,2" shows that a new file gets
        // both steps.
        QCOMPARE(raw.value(QStringLiteral("SELECT group_concat(version) FROM schema_version")), QStringLiteral("1,2"));
        // Write-ahead logging is what lets two processes write the file at once, as
        // twoProcessesAppendToOneFile relies on.
        QCOMPARE(raw.value(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        QCOMPARE(store.pendingCount(), 0);
        // By default in the user's data folder.
        QCOMPARE(QFileInfo(RegisterStore::defaultLocalPath()).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    }

    void recordsReadBackWhole()
    {
        QTemporaryDir dir;
        RegisterStore store;
        QString error;
        QVERIFY2(store.open(dir.filePath(QStringLiteral("r.sqlite")), std::nullopt, &error), qPrintable(error));
        // The full example has every optional value set and the plain one leaves them out, so both
        // the filled and the absent cases are read back.
        for (const RegisterRecord &record : {fullExampleRecord(), plainExampleRecord()}) {
            const AppendResult result = store.append(record);
            QVERIFY2(result.stored, qPrintable(result.error));
            QVERIFY(result.warning.isEmpty());
            QCOMPARE(result.record, record);
            const LookupResult found = store.byMmsi(record.mmsi);
            QVERIFY2(found.error.isEmpty() && found.warning.isEmpty(), qPrintable(found.error + found.warning));
            QCOMPARE(found.records.size(), 1);
            QCOMPARE(found.records[0], record);
            // Absent stays absent, not an empty text.
            QCOMPARE(found.records[0].serialNumber.has_value(), record.serialNumber.has_value());
        }
        // A new record gets an id and the current time, to the millisecond.
        RegisterRecord fresh = plainExampleRecord();
        fresh.id = QUuid();
        fresh.time = QDateTime();
        // The one millisecond taken off leaves slack at the lower end of the window, since the
        // stored time is kept only to the millisecond.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        const AppendResult result = store.append(fresh);
        QVERIFY2(result.stored, qPrintable(result.error));
        QVERIFY(!result.record.id.isNull());
        QVERIFY(result.record.time >= before && result.record.time <= QDateTime::currentDateTimeUtc());
        // Lookups are in time order and this record is the newest, so it must be the last one for
        // its unit.
        QCOMPARE(store.byUnitId(fresh.unitId).records.last(), result.record);
    }

    void refusedRecordsLeaveNoTrace_data()
    {
        // "fault" picks the damage done to the record in the switch of refusedRecordsLeaveNoTrace,
        // and "says" is a text the refusal must contain.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("says");
        QTest::newRow("no station") << 0 << "names no station";
        QTest::newRow("no port") << 1 << "names no port";
        QTest::newRow("a code for the level") << 2 << "never a code";
        QTest::newRow("digest not SHA-256") << 3 << "SHA-256";
        QTest::newRow("one group twice") << 4 << "two verdicts for the group \"Tamper\"";
        QTest::newRow("unnamed group") << 5 << "names no group";
        QTest::newRow("clock before 2000") << 6 << "check the PC's clock";
        QTest::newRow("same id again") << 7 << "UNIQUE";
    }

    void refusedRecordsLeaveNoTrace()
    {
        QFETCH(int, fault);
        QFETCH(QString, says);
        QTemporaryDir dir;
        RegisterStore store;
        QString error;
        QVERIFY2(store.open(dir.filePath(QStringLiteral("r.sqlite")), std::nullopt, &error), qPrintable(error));
        RegisterRecord record = fullExampleRecord();
        // This code is put in place of the access level in case 2. The check after the append
        // makes sure the error never repeats it.
        const QString code = QStringLiteral("K7Q2-9981");
        switch (fault) {
        case 0:
            // A station made only of blanks counts as no station.
            record.station = QStringLiteral("  ");
            break;
        case 1:
            record.port.clear();
            break;
        case 2:
            record.accessLevel = code;
            break;
        case 3:
            record.settingsDigest = QStringLiteral("ABC");
            break;
        case 4:
            // The full example already holds a group named "Tamper", so this adds a second verdict
            // for that group.
            record.groups.append({QStringLiteral("Tamper"), GroupState::Confirmed, {}});
            break;
        case 5:
            record.groups[0].group.clear();
            break;
        case 6:
            // A date before 2000 is taken as a wrong PC clock and refused.
            record.time = QDateTime(QDate(1980, 1, 6), QTime(0, 0), Qt::UTC);
            break;
        case 7:
            // Case 7 stores the record once, so the append below repeats its id and the UNIQUE
            // constraint refuses it.
            QVERIFY(store.append(record).stored);
            break;
        }
        const AppendResult result = store.append(record);
        QVERIFY(!result.stored);
        QVERIFY2(result.error.contains(says), qPrintable(result.error));
        QVERIFY2(!result.error.contains(code), "the message repeats the code");
        // A bound fifty years before the example time takes in every record. Only case 7 leaves
        // one, the copy stored first.
        QCOMPARE(store.since(exampleTime(0).addYears(-50)).records.size(), fault == 7 ? 1 : 0);
        RawDatabase raw(QStringLiteral("QSQLITE"), dir.filePath(QStringLiteral("r.sqlite")));
        // Group rows are counted straight from the file, so a refused record must not leave
        // verdict rows behind. In case 7 only the first copy's groups remain.
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM record_groups")),
                 fault == 7 ? QString::number(record.groups.size()) : QStringLiteral("0"));
    }

    // The file itself refuses a change or a deletion of a record or a
    // reservation, whoever asks.
    void recordsAreNeverChangedOrDeleted_data()
    {
        // Each statement goes to the file directly, past the store, so the refusal has to come
        // from the file itself.
        QTest::addColumn<QString>("sql");
        QTest::newRow("change a record") << "UPDATE records SET mmsi = '211999999'";
        QTest::newRow("delete a record") << "DELETE FROM records";
        QTest::newRow("change a verdict") << "UPDATE record_groups SET verdict = 'confirmed'";
        QTest::newRow("delete a verdict") << "DELETE FROM record_groups";
        QTest::newRow("change a reservation") << "UPDATE reservations SET station = 'other'";
        QTest::newRow("delete a reservation") << "DELETE FROM reservations";
    }

    void recordsAreNeverChangedOrDeleted()
    {
        QFETCH(QString, sql);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("r.sqlite"));
        RegisterStore store;
        QString error;
        QVERIFY2(store.open(file, std::nullopt, &error), qPrintable(error));
        QVERIFY(store.append(fullExampleRecord()).stored);
        // One reservation is made so the reservation statements have a row to hit.
        QVERIFY(store.reserve({QStringLiteral("211000002")}, QStringLiteral("bench"), QStringLiteral("p")).reservation);
        RawDatabase raw(QStringLiteral("QSQLITE"), file);
        // run returns the error text, empty on success. The file's refusal must contain "never".
        const QString refused = raw.run(sql);
        QVERIFY2(refused.contains(QLatin1String("never")), qPrintable(refused));
        // After the refused statement, the record and the reservation still read back unchanged.
        QCOMPARE(store.byMmsi(QStringLiteral("211000001")).records.value(0), fullExampleRecord());
        QCOMPARE(raw.value(QStringLiteral("SELECT station FROM reservations")), QStringLiteral("bench"));
    }

    // A file of the first release opens with the current tool: its records
    // and its outbox are kept, and what the second version added works.
    void firstReleaseFileIsBroughtForward()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("v1.sqlite"));
        // The dump is replayed into an empty file, giving a file as the first release left it.
        const QString loaded = loadDump(QStringLiteral(KORVEX_TEST_DATA "/register/register-v1.sql"), file);
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded));

        // The released first step is the one that made that file.
        const QString fresh = dir.filePath(QStringLiteral("fresh-v1.sqlite"));
        {
            RawDatabase raw(QStringLiteral("QSQLITE"), fresh);
            QSqlDatabase db = raw.db();
            // Only step 1 is run (target 1), and "after" reports the version reached.
            const SchemaMigration made = migrateRegister(db, SqlDialect::Sqlite, 1);
            QVERIFY2(made.ok, qPrintable(made.error));
            QCOMPARE(made.after, 1);
        }
        // The two schemas match, which shows the dump is what step 1 makes now and not some other
        // layout.
        QCOMPARE(schemaOf(file), schemaOf(fresh));

        RegisterStore store;
        QString error;
        // Opening the store runs step 2 on the old file.
        QVERIFY2(store.open(file, std::nullopt, &error), qPrintable(error));
        {
            RawDatabase raw(QStringLiteral("QSQLITE"), file);
            QCOMPARE(raw.value(QStringLiteral("SELECT group_concat(version) FROM schema_version")),
                     QStringLiteral("1,2"));
        }
        // The two records of unit 100 come back in time order, the write first and the map
        // programming second.
        const LookupResult unit = store.byUnitId(QStringLiteral("100"));
        QVERIFY2(unit.warning.isEmpty(), qPrintable(unit.warning));
        QCOMPARE(unit.records.size(), 2);
        const RegisterRecord &write = unit.records[0];
        QCOMPARE(write.id, QUuid::fromString(QStringLiteral("11111111-1111-4111-8111-111111111111")));
        QCOMPARE(write.time, QDateTime(QDate(2026, 11, 2), QTime(9, 15), Qt::UTC));
        QCOMPARE(write.action, RecordAction::Write);
        // The first release had no serial number, so old records read it as absent, not as an
        // empty text.
        QCOMPARE(write.serialNumber, std::nullopt);
        QCOMPARE(write.groups.size(), 2);
        QCOMPARE(write.groups[1].group, QStringLiteral("Static data"));
        const RegisterRecord &map = unit.records[1];
        QCOMPARE(map.action, RecordAction::MapProgram);
        QCOMPARE(map.ending, RecordEnding::GivenUp);
        QCOMPARE(map.mapChecksums, (MapPageChecksums{1, 2, 3, 4, 5, 6}));
        QCOMPARE(store.byUnitId(QStringLiteral("101")).records.size(), 1);
        // The record that was waiting in the old file's outbox is still waiting after the upgrade.
        QCOMPARE(store.pendingCount(), 1);

        // The serial number and the reservations of the second version.
        RegisterRecord next = fullExampleRecord();
        QVERIFY(store.append(next).stored);
        QCOMPARE(store.byMmsi(next.mmsi).records.value(0).serialNumber, next.serialNumber);
        // The first MMSI of the list is not free in this file, so the second one is reserved. That
        // reservation lands in the table step 2 added.
        const ReserveResult reserved = store.reserve({QStringLiteral("211000010"), QStringLiteral("211000012")},
                                                     QStringLiteral("bench-1"), QStringLiteral("/dev/ttyUSB0"));
        QVERIFY2(reserved.reservation, qPrintable(reserved.error));
        QCOMPARE(reserved.reservation->mmsi, QStringLiteral("211000012"));
        store.close();

        // Brought forward, the file has the tables of a file made now.
        const QString current = dir.filePath(QStringLiteral("fresh-v2.sqlite"));
        // A new file opened now gives the current schema to compare with.
        QVERIFY(store.open(current, std::nullopt, &error));
        store.close();
        // Equal SQL text shows that bringing the old file forward ends in exactly the layout of a
        // new file.
        QCOMPARE(schemaOf(file), schemaOf(current));
    }

    void newerFileIsRefused()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("r.sqlite"));
        RegisterStore store;
        QString error;
        QVERIFY(store.open(file, std::nullopt, &error));
        QVERIFY(store.append(plainExampleRecord()).stored);
        store.close();
        {
            RawDatabase raw(QStringLiteral("QSQLITE"), file);
            // A version row above what the tool knows stands for a file written by a newer tool.
            QCOMPARE(raw.run(QStringLiteral("INSERT INTO schema_version (version) VALUES (3)")), QString());
        }
        // The open fails and the store is left closed. The append that follows is refused, and the
        // file still holds its one record.
        QVERIFY(!store.open(file, std::nullopt, &error));
        QVERIFY2(error.contains(QLatin1String("newer version of the tool (schema version 3, this tool knows 2)")),
                 qPrintable(error));
        QVERIFY(error.contains(QLatin1String("update the tool")));
        QVERIFY(!store.isOpen());
        QVERIFY(!store.append(plainExampleRecord()).stored);
        RawDatabase raw(QStringLiteral("QSQLITE"), file);
        QCOMPARE(raw.value(QStringLiteral("SELECT count(*) FROM records")), QStringLiteral("1"));
    }

    void unreadableRowsAreReported()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("r.sqlite"));
        RegisterStore store;
        QString error;
        QVERIFY(store.open(file, std::nullopt, &error));
        QVERIFY(store.append(plainExampleRecord()).stored);
        {
            RawDatabase raw(QStringLiteral("QSQLITE"), file);
            // This row is written past the store with an id that is not a UUID and the action
            // "map-erase", which reading refuses. It holds the same MMSI as the plain example.
            QCOMPARE(raw.run(QStringLiteral(
                         "INSERT INTO records (id, recorded_at, station, port, access_level, mmsi, unit_id, group_id, "
                         "ship_name, device_type, software_version, action, settings_digest, outcome, outcome_reason, "
                         "ending) VALUES ('abc', '2026-12-01T14:06:00.000Z', 's', 'p', 'administrator', '970210001', "
                         "'9', '', '', '', '', 'map-erase', '', 'failed', '', 'completed')")),
                     QString());
        }
        // Only the plain example is returned. The bad row is skipped, counted in the warning and
        // named there by its id.
        const LookupResult found = store.byMmsi(QStringLiteral("970210001"));
        QCOMPARE(found.records.size(), 1);
        QVERIFY2(found.warning.contains(QLatin1String("1 of the records found could not be read"))
                     && found.warning.contains(QLatin1String("(record abc)")),
                 qPrintable(found.warning));
    }

    void lookupsAreInTimeOrder()
    {
        QTemporaryDir dir;
        RegisterStore store;
        QString error;
        QVERIFY(store.open(dir.filePath(QStringLiteral("r.sqlite")), std::nullopt, &error));
        const QString mmsi = QStringLiteral("211000042");
        // Appended out of order; two at the same millisecond.
        for (int minute : {30, 10, 50, 20, 20, 40})
            QVERIFY(store.append(heldRecord(mmsi, QStringLiteral("4711"), std::nullopt, exampleTime(minute))).stored);
        QVERIFY(
            store.append(heldRecord(QStringLiteral("211000043"), QStringLiteral("4712"), std::nullopt, exampleTime(25)))
                .stored);
        const auto minutes = [](const LookupResult &found) {
            QList<int> list;
            for (const RegisterRecord &r : found.records)
                list << r.time.time().minute();
            return list;
        };
        // Lookups by MMSI and by unit sort by time ascending, not by the order of appending.
        QCOMPARE(minutes(store.byMmsi(mmsi)), (QList<int>{10, 20, 20, 30, 40, 50}));
        QCOMPARE(minutes(store.byUnitId(QStringLiteral("4711"))), (QList<int>{10, 20, 20, 30, 40, 50}));
        // since includes its bound: both records at minute 20 are in, along with the other MMSI's
        // record at 25.
        QCOMPARE(minutes(store.since(exampleTime(20))), (QList<int>{20, 20, 25, 30, 40, 50}));
        // One millisecond later leaves out both records at minute 20, so the bound is exact to the
        // millisecond.
        QCOMPARE(minutes(store.since(exampleTime(20).addMSecs(1))), (QList<int>{25, 30, 40, 50}));
        const LookupResult same = store.byMmsi(mmsi);
        // The two records at the same time are ordered by the text of their ids.
        QVERIFY(same.records[1].id.toString() < same.records[2].id.toString());
        // An MMSI that no record holds gives an empty list.
        QVERIFY(store.byMmsi(QStringLiteral("211000044")).records.isEmpty());
    }

    // Two processes write one station file at once: every record is there
    // once.
    void twoProcessesAppendToOneFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("shared.sqlite"));
        // Number of records each writer appends.
        constexpr int count = 120;
        WriterProcesses writers(dir.path());
        writers.add({QStringLiteral("append"), file, QStringLiteral("left"), QString::number(count)});
        // The check at the end expects this writer's unit "right-7" to hold 212000007.
        writers.add({QStringLiteral("append"), file, QStringLiteral("right"), QString::number(count),
                     QStringLiteral("--mmsi"), QStringLiteral("212000000")});
        QVERIFY(writers.release());
        const QString failures = writers.finish();
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
        // These are the ids each writer reported as stored, 2 × 120 = 240 in all.
        const QStringList ids =
            writers.valuesAfter(0, QStringLiteral("stored")) + writers.valuesAfter(1, QStringLiteral("stored"));
        QCOMPARE(ids.size(), 2 * count);

        RegisterStore store;
        QString error;
        QVERIFY(store.open(file, std::nullopt, &error));
        // A bound one year before the example time takes in every record the writers made.
        const LookupResult all = store.since(exampleTime(0).addYears(-1));
        QVERIFY2(all.warning.isEmpty(), qPrintable(all.warning));
        QCOMPARE(all.records.size(), 2 * count);
        QSet<QString> stored;
        for (const RegisterRecord &r : all.records)
            stored.insert(r.id.toString(QUuid::WithoutBraces));
        // The count is 240 and the set of ids equals the reported ids, so no record was lost and
        // none is there twice.
        QCOMPARE(stored, QSet<QString>(ids.begin(), ids.end()));
        QCOMPARE(store.byUnitId(QStringLiteral("right-7")).records.value(0).mmsi, QStringLiteral("212000007"));
    }

    void guardFindsTheLatestOtherUnit_data()
    {
        QTest::addColumn<QString>("mmsi");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("serial"); // empty: not known
        QTest::addColumn<QString>("holder"); // the unit found; empty: none
        QTest::addColumn<int>("minute");
        // Unit 4711 (serial SN1) held A, then unit 4712, then 4711 again.
        QTest::newRow("the unit itself again") << "211000001"
                                               << "4711"
                                               << "SN1"
                                               << "4712" << 20;
        // Unit 4712 finds 4711's record at minute 30, the latest one of another unit.
        QTest::newRow("the other unit") << "211000001"
                                        << "4712"
                                        << ""
                                        << "4711" << 30;
        // A unit never seen before also gets the latest holder, 4711 at minute 30.
        QTest::newRow("a new unit") << "211000001"
                                    << "5000"
                                    << ""
                                    << "4711" << 30;
        // Unit ID 4711 set on another unit (serial SN9): serials decide.
        QTest::newRow("same unit ID, other serial") << "211000002"
                                                    << "4711"
                                                    << "SN1"
                                                    << "4711" << 40;
        // When the serial is not known, the same unit ID counts as the same unit, so no holder is
        // found.
        QTest::newRow("same unit ID, serial not known") << "211000002"
                                                        << "4711"
                                                        << ""
                                                        << "" << 0;
        // A matching serial makes it the same unit even under another unit ID.
        QTest::newRow("other unit ID, same serial") << "211000002"
                                                    << "4799"
                                                    << "SN9"
                                                    << "" << 0;
        // A record that names its unit by neither is no other unit.
        QTest::newRow("unit not named") << "211000003"
                                        << "4711"
                                        << "SN1"
                                        << "" << 0;
        // No record holds 211000004.
        QTest::newRow("never given") << "211000004"
                                     << "4711"
                                     << "SN1"
                                     << "" << 0;
    }

    void guardFindsTheLatestOtherUnit()
    {
        QFETCH(QString, mmsi);
        QFETCH(QString, unit);
        QFETCH(QString, serial);
        QFETCH(QString, holder);
        QFETCH(int, minute);
        QTemporaryDir dir;
        RegisterStore store;
        QString error;
        QVERIFY(store.open(dir.filePath(QStringLiteral("r.sqlite")), std::nullopt, &error));
        const QString a = QStringLiteral("211000001");
        const std::optional<QString> sn1 = QStringLiteral("SN1");
        // These five records are the history that the rows of guardFindsTheLatestOtherUnit_data
        // describe. Their station comes from the plain example.
        for (const RegisterRecord &r :
             {heldRecord(a, QStringLiteral("4711"), sn1, exampleTime(10)),
              heldRecord(a, QStringLiteral("4712"), std::nullopt, exampleTime(20)),
              heldRecord(a, QStringLiteral("4711"), sn1, exampleTime(30)),
              heldRecord(QStringLiteral("211000002"), QStringLiteral("4711"), QStringLiteral("SN9"), exampleTime(40)),
              heldRecord(QStringLiteral("211000003"), QString(), std::nullopt, exampleTime(50))})
            QVERIFY(store.append(r).stored);
        const GuardResult result =
            store.otherHolder(mmsi, unit, serial.isEmpty() ? std::nullopt : std::optional<QString>(serial));
        QVERIFY2(result.error.isEmpty() && result.warning.isEmpty(), qPrintable(result.error + result.warning));
        // No shared register was given when opening, so only this file is searched.
        QVERIFY(!result.sharedChecked);
        QCOMPARE(result.holder.has_value(), !holder.isEmpty());
        if (result.holder) {
            QCOMPARE(result.holder->unitId, holder);
            QCOMPARE(result.holder->time, exampleTime(minute));
            QCOMPARE(result.holder->station, QStringLiteral("bench-1"));
        }
    }

    void guardNamesTheUnit()
    {
        MmsiHolder holder;
        holder.mmsi = QStringLiteral("211000001");
        holder.unitId = QStringLiteral("4711");
        holder.serialNumber = QStringLiteral("SN123456789");
        // The time is 15:03:59 at UTC+1. describe turns it into UTC and drops the seconds, giving
        // 2026-12-01 14:03 UTC.
        holder.time = QDateTime(QDate(2026, 12, 1), QTime(15, 3, 59), Qt::OffsetFromUTC, 3600);
        QCOMPARE(holder.describe(),
                 QStringLiteral("MMSI 211000001 was given to unit 4711 (serial SN123456789) on 2026-12-01 14:03 UTC."));
        // Without a serial the part in brackets goes. An empty unit ID reads "(no unit ID)".
        holder.serialNumber.reset();
        holder.unitId.clear();
        QCOMPARE(holder.describe(),
                 QStringLiteral("MMSI 211000001 was given to unit (no unit ID) on 2026-12-01 14:03 UTC."));
    }

    void reservesTheFirstFreeMmsi()
    {
        QTemporaryDir dir;
        RegisterStore store;
        QString error;
        QVERIFY(store.open(dir.filePath(QStringLiteral("r.sqlite")), std::nullopt, &error));
        const QStringList list{QStringLiteral("211000001"), QStringLiteral("211000002"), QStringLiteral("211000003")};
        // The first was given to a unit already.
        QVERIFY(store.append(heldRecord(list[0], QStringLiteral("4711"), std::nullopt, exampleTime(1))).stored);
        // list[0] is already held by unit 4711, so the first free entry is list[1].
        const ReserveResult first = store.reserve(list, QStringLiteral("bench-1"), QStringLiteral("/dev/ttyUSB0"));
        QVERIFY2(first.reservation, qPrintable(first.error));
        QCOMPARE(first.reservation->mmsi, list[1]);
        QCOMPARE(first.reservation->station, QStringLiteral("bench-1"));
        QVERIFY(first.reservation->time.isValid());
        // The reservation just made counts as taken, even for the same station on another port, so
        // the next call gets list[2].
        QCOMPARE(store.reserve(list, QStringLiteral("bench-1"), QStringLiteral("/dev/ttyUSB1")).reservation->mmsi,
                 list[2]);
        // All three are now held or reserved, and the error gives the size of the list.
        const ReserveResult none = store.reserve(list, QStringLiteral("bench-1"), QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(!none.reservation);
        QVERIFY2(none.error.contains(QLatin1String("None of the 3 MMSIs of the list is free"))
                     && none.error.contains(QLatin1String("Add MMSIs")),
                 qPrintable(none.error));

        // "21100001" has only eight digits. The whole list is refused and the bad entry is quoted
        // in the error.
        const ReserveResult wrong = store.reserve({QStringLiteral("211000009"), QStringLiteral("21100001")},
                                                  QStringLiteral("bench-1"), QStringLiteral("p"));
        QVERIFY(!wrong.reservation);
        QVERIFY2(wrong.error.contains(QLatin1String("\"21100001\"")), qPrintable(wrong.error));
        // An empty list reserves nothing.
        QVERIFY(!store.reserve({}, QStringLiteral("bench-1"), QStringLiteral("p")).reservation);
        // Nothing of a refused list was reserved.
        QCOMPARE(store.reserve({QStringLiteral("211000009")}, QStringLiteral("bench-1"), QStringLiteral("p"))
                     .reservation->mmsi,
                 QStringLiteral("211000009"));
    }

    // With a shared register that cannot be reached, records are stored in
    // the station's file and wait there; nothing is reserved meanwhile.
    void recordsWaitWhileTheServerCannotBeReached()
    {
        QTemporaryDir dir;
        // Nothing listens on this port, so the connection is refused quickly. connect_timeout=2
        // bounds the wait in any case.
        const int port = closedPort();
        const auto server = parseServerConnection(
            QStringLiteral("host=127.0.0.1 port=%1 dbname=reg user=station connect_timeout=2").arg(port));
        QVERIFY(server.connection);
        RegisterStore store;
        QString error;
        // An unreachable shared register does not stop the open. The file is still used.
        QVERIFY2(store.open(dir.filePath(QStringLiteral("r.sqlite")), server.connection, &error), qPrintable(error));
        for (int i = 1; i <= 3; ++i) {
            const AppendResult result = store.append(
                heldRecord(QStringLiteral("21100000%1").arg(i), QStringLiteral("4711"), std::nullopt, exampleTime(i)));
            QVERIFY2(result.stored, qPrintable(result.error));
            // Each append adds one to the outbox, and the warning uses the singular for one record
            // and the plural from two on.
            QCOMPARE(result.pending, i);
            QVERIFY2(result.warning.contains(QStringLiteral("The shared register station@127.0.0.1:%1/reg could not be "
                                                            "reached")
                                                 .arg(port)),
                     qPrintable(result.warning));
            QVERIFY2(result.warning.contains(i == 1 ? QStringLiteral("1 record waits in")
                                                    : QStringLiteral("%1 records wait in").arg(i)),
                     qPrintable(result.warning));
        }
        QCOMPARE(store.pendingCount(), 3);
        // The flush sends nothing and leaves all three waiting, and the error says they go when
        // the register is back.
        const FlushResult flushed = store.flush();
        QVERIFY(!flushed.ok);
        QCOMPARE(flushed.sent, 0);
        QCOMPARE(flushed.pending, 3);
        QVERIFY2(flushed.error.contains(QLatin1String("3 records wait in"))
                     && flushed.error.contains(QLatin1String("are sent "
                                                             "when it "
                                                             "is back")),
                 qPrintable(flushed.error));
        // The guard answers from this station's file, and says so.
        const GuardResult guard = store.otherHolder(QStringLiteral("211000002"), QStringLiteral("4712"), std::nullopt);
        QVERIFY(guard.holder);
        QVERIFY(!guard.sharedChecked);
        QVERIFY2(guard.warning.contains(QLatin1String("Only this station's records were checked")),
                 qPrintable(guard.warning));
        const LookupResult found = store.byUnitId(QStringLiteral("4711"));
        QCOMPARE(found.records.size(), 3);
        QVERIFY(found.warning.contains(QLatin1String("Only this station's records are shown")));
        // With records still waiting, no MMSI is reserved, even one that is free in this file.
        const ReserveResult reserved =
            store.reserve({QStringLiteral("211000009")}, QStringLiteral("bench-1"), QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(!reserved.reservation);
        QVERIFY2(reserved.error.contains(QLatin1String("No MMSI was reserved: 3 records wait to be sent")),
                 qPrintable(reserved.error));
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_register_store, TestRegisterStore)
#include "tst_RegisterStore.moc"
