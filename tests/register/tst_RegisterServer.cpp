// The shared register on a PostgreSQL server of the test's own (one server
// for the whole test, stopped and started again where a test needs it):
// the README's SQL makes it, the stations' role may only read and add, the
// connection is encrypted, the password comes from PostgreSQL's password
// file or environment, every record arrives exactly once (sent twice, the
// server stopped in the middle of a run, two processes at once), two
// stations reserving from one list never get the same MMSI, the guard asks
// the shared register, and a register of the first release is brought
// forward by its owner and refused to a role that may not.

#include "RegisterExamples.h"
#include "WriterProcesses.h"
#include "register/RegisterSchema.h"
#include "register/RegisterStore.h"

#include "support/PgServer.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"

#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kStationPassword = QStringLiteral("st4tion-pw");
const QString kOwnerPassword = QStringLiteral("0wner-pw");

// A record of `station` giving `mmsi` to `unit`, at the current time.
RegisterRecord stationRecord(const QString &station, const QString &mmsi, const QString &unit)
{
    // Starting from the full example keeps every field filled; clearing id and time lets each
    // append give the record its own, and the tests depend on that: recordsArriveOnce expects
    // three records from this one example to carry three distinct ids on the server.
    RegisterRecord r = fullExampleRecord();
    r.id = QUuid();
    r.time = QDateTime();
    r.station = station;
    r.mmsi = mmsi;
    r.unitId = unit;
    return r;
}

// The SQL block of the README that makes the shared register.
QString readmeServerSql()
{
    // Read from the source tree as UTF-8, so the test checks the README that is shipped, not a
    // copy.
    const QString readme = QString::fromUtf8(readAll(QStringLiteral(KORVEX_SOURCE_DIR "/README.md")));
    // The fence is searched only after this marker, so an earlier sql block in the README is never
    // taken for the register's schema.
    const qsizetype marker = readme.indexOf(QLatin1String("<!-- register-server-schema"));
    const qsizetype start = readme.indexOf(QLatin1String("```sql\n"), marker);
    // start + 7 skips the seven characters of the opening fence, so the closing fence found is not
    // the opening one; with start 100 and end 250 the script is mid(107, 143), the text between
    // the fences without either.
    const qsizetype end = readme.indexOf(QLatin1String("```\n"), start + 7);
    // The lookups above may run with -1 when the marker is absent, but their results are thrown
    // away here; an empty return fails initTestCase's check instead of running an empty script.
    if (marker < 0 || start < 0 || end < 0)
        return {};
    return readme.mid(start + 7, end - start - 7);
}

} // namespace

// One PostgreSQL server serves every slot, and the slots run in declaration order and build on
// each other: the 'rights' record appended in stationRoleMayOnlyReadAndAdd is what
// superuserKeepsTheRecords counts, and PGPASSFILE set in initTestCase is what each later
// connection and writer process uses.
class TestRegisterServer : public QObject
{
    Q_OBJECT

    PgServer pg;
    // Holds each station's SQLite file and the writer processes' working folders; it is removed
    // when the test object goes.
    QTemporaryDir dir;
    // Kept so passwordComesFromTheFileOrTheEnvironment can point PGPASSFILE elsewhere and then put
    // this file back for the tests after it.
    QString passFile;
    // Made by the first row of stationRoleMayOnlyReadAndAdd and reused by the following rows;
    // superuserKeepsTheRecords resets it, and no later slot uses it.
    std::unique_ptr<RawDatabase> stationDatabase; // the stations' role's own connection

    // The default asks for encryption; passing `more` replaces it rather than adding to it, so
    // connectionIsEncrypted's default row passes only an application name and libpq falls back to
    // its own sslmode.
    std::optional<ServerConnection> connection(const QString &user, const QString &database,
                                               const QString &more = QStringLiteral("sslmode=require"))
    {
        // Only the parsed connection is kept; callers either check it or dereference it at once.
        return parseServerConnection(pg.connectionText(user, database, more)).connection;
    }
    // The stations' role on the shared register database made in initTestCase.
    std::optional<ServerConnection> station(const QString &more = QStringLiteral("sslmode=require"))
    {
        return connection(QStringLiteral("korvex_station"), QStringLiteral("korvex_register"), more);
    }
    // One SQLite file per name, e.g. "once" gives <dir>/once.sqlite; opening two stores with the
    // same name shares one file, which serverStopsInTheMiddleOfARun and the "one file" row rely
    // on.
    QString fileFor(const QString &name) const { return dir.filePath(name + QStringLiteral(".sqlite")); }
    // One value from the shared register, asked as the superuser.
    QString shared(const QString &sql, const QString &database = QStringLiteral("korvex_register"))
    {
        // On failure the text carries the server's error, so a QCOMPARE shows why the query failed
        // instead of an empty value.
        return pg.sql(sql, database).value_or(QStringLiteral("<failed: %1>").arg(pg.error()));
    }

private slots:
    // Order matters: the roles must exist before the README script runs, since that script grants
    // rights to korvex_station, and the database must exist before the script is run in it.
    void initTestCase()
    {
        // Test mode sends QStandardPaths to test locations, so nothing the tool keeps there
        // touches the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
        QVERIFY2(pg.start(), qPrintable(pg.error()));
        QVERIFY2(pg.createRole(QStringLiteral("korvex_station"), kStationPassword), qPrintable(pg.error()));
        QVERIFY2(pg.createRole(QStringLiteral("register_owner"), kOwnerPassword), qPrintable(pg.error()));
        QVERIFY2(pg.createDatabase(QStringLiteral("korvex_register")), qPrintable(pg.error()));
        const QString sql = readmeServerSql();
        QVERIFY(!sql.isEmpty());
        // Run as the superuser, the way an administrator would make the shared register.
        QVERIFY2(pg.runScript(sql, QStringLiteral("korvex_register")), qPrintable(pg.error()));
        // Both roles' passwords go into one file; a test connects as either role through it.
        passFile = pg.writePassFile(
            {{QStringLiteral("korvex_station"), kStationPassword}, {QStringLiteral("register_owner"), kOwnerPassword}});
        QVERIFY(!passFile.isEmpty());
        // The writers started by the tests inherit these.
        qputenv("PGPASSFILE", QFile::encodeName(passFile));
        // libpq prefers PGPASSWORD over the password file, so unsetting it makes the file the only
        // source unless a test sets it.
        qunsetenv("PGPASSWORD");
    }

    // The README's SQL is the tool's own schema, so what an administrator
    // runs is what the tool expects.
    void readmeHoldsTheSchemaScript()
    {
        // Byte for byte, with korvex_station as the granted role, the same role initTestCase
        // grants to.
        QCOMPARE(readmeServerSql(), serverSchemaScript(QStringLiteral("korvex_station")));
    }

    // Each row pairs a statement the stations' role must not run with a phrase PostgreSQL's
    // refusal contains; DROP TABLE fails on ownership, whose message differs from the privilege
    // errors.
    void stationRoleMayOnlyReadAndAdd_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("change a record") << "UPDATE records SET mmsi = '211999999'"
                                         << "permission denied";
        QTest::newRow("delete a record") << "DELETE FROM records"
                                         << "permission denied";
        QTest::newRow("delete a reservation") << "DELETE FROM reservations"
                                              << "permission denied";
        QTest::newRow("empty the table") << "TRUNCATE records"
                                         << "permission denied";
        QTest::newRow("change the schema") << "DELETE FROM schema_version"
                                           << "permission denied";
        QTest::newRow("a table of its own") << "CREATE TABLE mine (a integer)"
                                            << "permission denied";
        QTest::newRow("drop the records") << "DROP TABLE records"
                                          << "must be owner";
    }

    // Every row must be refused and must leave the record appended by the first row in place.
    void stationRoleMayOnlyReadAndAdd()
    {
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        // The first row appends one record through the store, so the statements below have
        // something to change or delete, then opens a raw connection that the later rows reuse.
        if (!stationDatabase) {
            RegisterStore store;
            QString error;
            QVERIFY(store.open(fileFor(QStringLiteral("rights")), station(), &error));
            // An empty warning means the record reached the server at once rather than waiting in
            // the file.
            QVERIFY(store
                        .append(stationRecord(QStringLiteral("rights"), QStringLiteral("213000001"),
                                              QStringLiteral("rights-1")))
                        .warning.isEmpty());
            // A plain QPSQL connection with the role's own libpq options, bypassing the store so
            // any SQL can be sent as that role.
            stationDatabase = std::make_unique<RawDatabase>(QStringLiteral("QPSQL"), station()->libpqOptions());
            QVERIFY2(stationDatabase->db().isOpen(), qPrintable(stationDatabase->lastOpenError()));
        }
        // run returns the error text, empty on success, as the checks on the SQLite and
        // first-release inserts also show.
        const QString refused = stationDatabase->run(sql);
        QVERIFY2(refused.contains(refusal), qPrintable(refused));
        // After each refusal exactly one such record remains, so a statement that failed only in
        // part would still be caught.
        QCOMPARE(
            stationDatabase->value(QStringLiteral("SELECT count(*) FROM records WHERE station = 'rights' AND mmsi = "
                                                  "'213000001'")),
            QStringLiteral("1"));
    }

    // Not even the database's superuser changes or deletes a record.
    void superuserKeepsTheRecords()
    {
        // The station's connection is not needed from here on.
        stationDatabase.reset();
        // A superuser passes every privilege check, so these refusals must come from the schema
        // itself; CASCADE would carry the truncate on to tables that refer to reservations.
        for (const char *sql :
             {"UPDATE records SET mmsi = '211999999'", "DELETE FROM record_groups", "TRUNCATE reservations CASCADE"}) {
            // pg.sql gives no value when the server answers with an error.
            QVERIFY(!pg.sql(QLatin1String(sql), QStringLiteral("korvex_register")));
            QVERIFY2(pg.error().contains(QLatin1String("never changed or deleted")), qPrintable(pg.error()));
        }
        // The 'rights' record from stationRoleMayOnlyReadAndAdd is still there after all three
        // attempts.
        QCOMPARE(shared(QStringLiteral("SELECT count(*) FROM records WHERE station = 'rights' AND mmsi = '213000001'")),
                 QStringLiteral("1"));
    }

    // The tool's own connection is encrypted, as the server sees it too.
    void connectionIsEncrypted_data()
    {
        QTest::addColumn<QString>("more");
        QTest::newRow("prefer, the default") << QString();
        QTest::newRow("require") << "sslmode=require";
        // verify-full also checks the server's certificate against the server's own server.crt and
        // the host name, not only that the link is encrypted.
        QTest::newRow("verify-full") << "sslmode=verify-full sslrootcert=" + pg.path(QStringLiteral("server.crt"));
    }

    void connectionIsEncrypted()
    {
        QFETCH(QString, more);
        // The data tag becomes a unique application name, e.g. "prefer, the default" gives
        // "tls-prefer-the-default"; spaces and commas go because the connection text is
        // space-separated key=value pairs.
        const QString application =
            QStringLiteral("tls-%1").arg(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
        const auto server = station(more + QStringLiteral(" application_name=") + application);
        QVERIFY(server);
        RegisterStore store;
        QString error;
        QVERIFY(store.open(fileFor(QStringLiteral("tls")), server, &error));
        // The store's own report of its link, checked before the server's view below.
        const ServerEncryption tls = store.serverEncryption();
        QVERIFY2(tls.reached, qPrintable(tls.error));
        QVERIFY(tls.encrypted);
        QVERIFY2(tls.protocol.startsWith(QLatin1String("TLSv1.")), qPrintable(tls.protocol));
        QVERIFY(!tls.cipher.isEmpty());
        // Asked in the postgres database, since pg_stat_ssl and pg_stat_activity cover the whole
        // server; "1 true" means exactly one connection with this application name, and it uses
        // TLS.
        QCOMPARE(shared(QStringLiteral("SELECT count(*) || ' ' || bool_and(s.ssl) FROM pg_stat_ssl s JOIN "
                                       "pg_stat_activity a ON a.pid = s.pid WHERE a.usename = 'korvex_station' AND "
                                       "a.application_name = '%1'")
                            .arg(application),
                        QStringLiteral("postgres")),
                 QStringLiteral("1 true"));
    }

    // PGPASSFILE points at a file that does not exist and PGPASSWORD is unset, so the first append
    // cannot log in; the password is then given through the environment only.
    void passwordComesFromTheFileOrTheEnvironment()
    {
        // No password file: the connection fails and says where the password goes.
        qputenv("PGPASSFILE", QFile::encodeName(dir.filePath(QStringLiteral("no-such-pgpass"))));
        {
            RegisterStore store;
            QString error;
            // Opening succeeds without a password; the failure shows only when the record is sent.
            QVERIFY(store.open(fileFor(QStringLiteral("password")), station(), &error));
            const AppendResult result = store.append(
                stationRecord(QStringLiteral("password"), QStringLiteral("213000101"), QStringLiteral("p1")));
            // The record is stored in the station's file even though sending failed, and waits
            // there as the one pending record.
            QVERIFY(result.stored);
            QCOMPARE(result.pending, 1);
            QVERIFY2(result.warning.contains(QLatin1String("password"))
                         && result.warning.contains(QLatin1String("~/.pgpass"))
                         && result.warning.contains(QLatin1String("PGPASSWORD")),
                     qPrintable(result.warning));
            // From the environment.
            qputenv("PGPASSWORD", kStationPassword.toUtf8());
            // The record that waited is sent with the password now taken from PGPASSWORD.
            const FlushResult flushed = store.flush();
            QVERIFY2(flushed.ok, qPrintable(flushed.error));
            QCOMPARE(flushed.sent, 1);
            // Unset again so the following tests get their password from the file only.
            qunsetenv("PGPASSWORD");
        }
        // Put back for the following tests and the writer processes they start.
        qputenv("PGPASSFILE", QFile::encodeName(passFile));
        QCOMPARE(shared(QStringLiteral("SELECT count(*) FROM records WHERE station = 'password'")),
                 QStringLiteral("1"));
    }

    // A record sent again (the server committed it, its outbox entry was
    // still there) is kept once.
    void recordsArriveOnce()
    {
        RegisterStore store;
        QString error;
        QVERIFY(store.open(fileFor(QStringLiteral("once")), station(), &error));
        QList<RegisterRecord> appended;
        // MMSIs 213000200 to 213000202; each append with no pending record and no warning means
        // the server had it at once.
        for (int i = 0; i < 3; ++i) {
            const AppendResult result = store.append(stationRecord(
                QStringLiteral("once"), QStringLiteral("21300020%1").arg(i), QStringLiteral("once-%1").arg(i)));
            QVERIFY2(result.stored && result.warning.isEmpty(), qPrintable(result.error + result.warning));
            QCOMPARE(result.pending, 0);
            appended << result.record;
        }
        {
            // A raw connection to the same SQLite file queues every record again, as if the server
            // had committed them while the outbox entries stayed; the scope closes it before
            // flush.
            RawDatabase raw(QStringLiteral("QSQLITE"), fileFor(QStringLiteral("once")));
            QCOMPARE(raw.run(QStringLiteral("INSERT INTO outbox (record_id) SELECT id FROM records")), QString());
        }
        QCOMPARE(store.pendingCount(), 3);
        const FlushResult flushed = store.flush();
        QVERIFY2(flushed.ok, qPrintable(flushed.error));
        // All three are sent again, yet the server keeps three rows with three distinct ids, so
        // the repeats were absorbed.
        QCOMPARE(flushed.sent, 3);
        QCOMPARE(store.pendingCount(), 0);
        QCOMPARE(
            shared(QStringLiteral("SELECT count(*) || ' ' || count(DISTINCT id) FROM records WHERE station = 'once'")),
            QStringLiteral("3 3"));
        // Groups arrive once too: with the full example's three groups, 3 records give 9 rows.
        QCOMPARE(
            shared(QStringLiteral("SELECT count(*) FROM record_groups g JOIN records r ON r.id = g.record_id WHERE "
                                  "r.station = 'once'")),
            QString::number(3 * appended[0].groups.size()));
        // Another station reads them from the shared register as they were written.
        RegisterStore other;
        // A second store with its own file finds the record only through the shared register, and
        // it must equal the appended one in every field.
        QVERIFY(other.open(fileFor(QStringLiteral("once-reader")), station(), &error));
        const LookupResult found = other.byMmsi(appended[1].mmsi);
        QVERIFY2(found.warning.isEmpty(), qPrintable(found.warning));
        QCOMPARE(found.records, QList<RegisterRecord>{appended[1]});
    }

    // A connection kept from before a restart of the server is dead: the
    // next record goes on a new one at once instead of waiting.
    void keptConnectionSurvivesARestart()
    {
        RegisterStore store;
        QString error;
        QVERIFY(store.open(fileFor(QStringLiteral("restart")), station(), &error));
        QCOMPARE(
            store.append(stationRecord(QStringLiteral("restart"), QStringLiteral("213000401"), QStringLiteral("r1")))
                .pending,
            0);
        // The first store's connection was made before this restart.
        QVERIFY2(pg.restart(), qPrintable(pg.error()));
        const AppendResult result =
            store.append(stationRecord(QStringLiteral("restart"), QStringLiteral("213000402"), QStringLiteral("r2")));
        // No warning and nothing pending: the append did not fall back to the outbox because of
        // the dead connection.
        QVERIFY2(result.stored && result.warning.isEmpty(), qPrintable(result.error + result.warning));
        QCOMPARE(result.pending, 0);
        QCOMPARE(shared(QStringLiteral("SELECT count(*) FROM records WHERE station = 'restart'")), QStringLiteral("2"));
    }

    // Records wait in the station's file while the server is down and
    // arrive once it is back.
    void recordsWaitWhileTheServerIsDown()
    {
        RegisterStore store;
        QString error;
        QVERIFY(store.open(fileFor(QStringLiteral("down")), station(), &error));
        // MMSIs 213000300 and 213000301 reach the server before it is stopped.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(store
                         .append(stationRecord(QStringLiteral("down"), QStringLiteral("21300030%1").arg(i),
                                               QStringLiteral("down-%1").arg(i)))
                         .pending,
                     0);
        // From here the server is down.
        QVERIFY2(pg.stop(), qPrintable(pg.error()));
        for (int i = 2; i < 5; ++i) {
            const AppendResult result = store.append(stationRecord(
                QStringLiteral("down"), QStringLiteral("21300030%1").arg(i), QStringLiteral("down-%1").arg(i)));
            QVERIFY2(result.stored, qPrintable(result.error));
            // Records 2, 3 and 4 wait in the file, so the pending count goes 1, 2, 3.
            QCOMPARE(result.pending, i - 1);
            QVERIFY2(result.warning.contains(QLatin1String("could not be reached")), qPrintable(result.warning));
        }
        // 213000300 was appended here for unit "down-0", so asking for unit "other" finds it from
        // the station's own file, and the result says the shared register was not checked.
        const GuardResult guard = store.otherHolder(QStringLiteral("213000300"), QStringLiteral("other"), std::nullopt);
        QVERIFY(guard.holder);
        QVERIFY(!guard.sharedChecked);
        QVERIFY(guard.warning.contains(QLatin1String("Only this station's records were checked")));
        // Reserving is refused while records wait, with their count in the message.
        const ReserveResult refused =
            store.reserve({QStringLiteral("213000399")}, QStringLiteral("down"), QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(!refused.reservation);
        QVERIFY2(refused.error.contains(QLatin1String("3 records wait to be sent")), qPrintable(refused.error));

        QVERIFY2(pg.start(), qPrintable(pg.error()));
        // The three waiting records go once the server is back, and the server then holds all five
        // with distinct ids.
        const FlushResult flushed = store.flush();
        QVERIFY2(flushed.ok, qPrintable(flushed.error));
        QCOMPARE(flushed.sent, 3);
        QCOMPARE(
            shared(QStringLiteral("SELECT count(*) || ' ' || count(DISTINCT id) FROM records WHERE station = 'down'")),
            QStringLiteral("5 5"));
        // With nothing waiting, the same reservation is now given.
        const ReserveResult reserved =
            store.reserve({QStringLiteral("213000399")}, QStringLiteral("down"), QStringLiteral("/dev/ttyUSB0"));
        QVERIFY2(reserved.reservation, qPrintable(reserved.error));
        // With the server back, the guard asks the shared register again.
        QVERIFY(store.otherHolder(QStringLiteral("213000300"), QStringLiteral("other"), std::nullopt).sharedChecked);
    }

    // A station appending on and on while the server stops and starts
    // again: every record arrives, once.
    void serverStopsInTheMiddleOfARun()
    {
        // Forty records from one writer process, run while the server stops and starts.
        constexpr int count = 40;
        WriterProcesses writers(dir.path());
        writers.add({QStringLiteral("append"), fileFor(QStringLiteral("midrun")), QStringLiteral("midrun"),
                     QString::number(count), QStringLiteral("--server"), station()->text(), QStringLiteral("--mmsi"),
                     QStringLiteral("214000000"), QStringLiteral("--pause"), QStringLiteral("15"),
                     QStringLiteral("--settle"), QStringLiteral("60")});
        // The writer is started only here, after it has been set up above.
        QVERIFY(writers.release());
        // The server is stopped after the writer has reported some records stored and started
        // again after more, so both happen in the middle of its run.
        QVERIFY(writers.waitForLines(0, QStringLiteral("stored"), 10));
        QVERIFY2(pg.stop(), qPrintable(pg.error()));
        QVERIFY(writers.waitForLines(0, QStringLiteral("stored"), 25));
        QVERIFY2(pg.start(), qPrintable(pg.error()));
        // An empty text means the writer ran without failure.
        const QString failures = writers.finish();
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
        // The ids the writer reports after "stored", one per record it appended.
        const QStringList ids = writers.valuesAfter(0, QStringLiteral("stored"));
        QCOMPARE(ids.size(), count);
        QCOMPARE(shared(QStringLiteral(
                     "SELECT count(*) || ' ' || count(DISTINCT id) FROM records WHERE station = 'midrun'")),
                 QStringLiteral("%1 %1").arg(count));
        // Sorting both sides makes the comparison independent of order: the server holds exactly
        // the ids the writer reported, no more, no fewer.
        QCOMPARE(shared(QStringLiteral("SELECT string_agg(id, ',' ORDER BY id) FROM records WHERE station = 'midrun'")),
                 [&] {
                     QStringList sorted = ids;
                     sorted.sort();
                     return sorted.join(u',');
                 }());
        RegisterStore store;
        QString error;
        // Reopened with no server, so pendingCount reads only the local outbox; zero means every
        // record was delivered.
        QVERIFY(store.open(fileFor(QStringLiteral("midrun")), std::nullopt, &error));
        QCOMPARE(store.pendingCount(), 0);
    }

    void twoProcessesAppendAtOnce_data()
    {
        QTest::addColumn<bool>("oneFile");
        QTest::newRow("a file each") << false;
        QTest::newRow("one file") << true;
    }

    // Two processes append 40 records each, either to a file each (tag0, tag1) or both to the one
    // file named by the tag; station names are tag0 and tag1 in both cases.
    void twoProcessesAppendAtOnce()
    {
        QFETCH(bool, oneFile);
        constexpr int count = 40;
        const QString tag = oneFile ? QStringLiteral("onefile") : QStringLiteral("twofiles");
        // Each row gets its own folder for the writers, so the two rows do not mix their output.
        WriterProcesses writers(dir.path() + u'/' + tag);
        QDir().mkpath(dir.path() + u'/' + tag);
        for (int w = 0; w < 2; ++w)
            writers.add({QStringLiteral("append"), fileFor(tag + (oneFile ? QString() : QString::number(w))),
                         tag + QString::number(w), QString::number(count), QStringLiteral("--server"),
                         station()->text(), QStringLiteral("--mmsi"), QString::number(215000000 + w * 1000),
                         QStringLiteral("--settle"), QStringLiteral("60")});
        QVERIFY(writers.release());
        const QString failures = writers.finish();
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
        // The union of the ids both writers report; 80 distinct ids means no writer reported an id
        // twice or shared one with the other.
        QSet<QString> ids;
        for (std::size_t w = 0; w < 2; ++w)
            for (const QString &id : writers.valuesAfter(w, QStringLiteral("stored")))
                ids.insert(id);
        QCOMPARE(ids.size(), 2 * count);
        // LIKE '%1_' matches the tag followed by exactly one character, i.e. tag0 and tag1.
        QCOMPARE(shared(QStringLiteral("SELECT count(*) || ' ' || count(DISTINCT id) FROM records WHERE station LIKE "
                                       "'%1_'")
                            .arg(tag)),
                 QStringLiteral("%1 %1").arg(2 * count));
        // The server's ids, in sorted order, must equal the writers' union, so none is missing and
        // none arrived twice.
        const QString onServer = shared(
            QStringLiteral("SELECT string_agg(id, ',' ORDER BY id) FROM records WHERE station LIKE '%1_'").arg(tag));
        QStringList sorted(ids.begin(), ids.end());
        sorted.sort();
        QCOMPARE(onServer, sorted.join(u','));
    }

    // Two stations, each with its file, draw from one list at once: no
    // MMSI twice, none that a unit holds, and together the first free ones.
    void twoStationsReserveFromOneList()
    {
        // The list runs from 216000000 to 216000039.
        QStringList list;
        for (int i = 0; i < 40; ++i)
            list << QString::number(216000000 + i);
        {
            RegisterStore store;
            QString error;
            QVERIFY(store.open(fileFor(QStringLiteral("given")), station(), &error));
            // 216000000 and 216000007 are given to units before the reserving starts, so neither
            // may be reserved.
            for (int held : {0, 7})
                QCOMPARE(
                    store.append(stationRecord(QStringLiteral("given"), list[held], QStringLiteral("g%1").arg(held)))
                        .pending,
                    0);
        }
        // One MMSI per line, read by both writer processes.
        const QString listFile = dir.filePath(QStringLiteral("mmsi-list.txt"));
        QVERIFY(writeAll(listFile, list.join(u'\n').toUtf8()));
        // 15 each, 30 in all, fewer than the 38 free numbers.
        constexpr int each = 15;
        WriterProcesses writers(dir.path() + QStringLiteral("/reserve"));
        QDir().mkpath(dir.path() + QStringLiteral("/reserve"));
        for (int w = 0; w < 2; ++w)
            writers.add({QStringLiteral("reserve"), fileFor(QStringLiteral("reserver%1").arg(w)),
                         QStringLiteral("reserver%1").arg(w), QString::number(each), QStringLiteral("--list"), listFile,
                         QStringLiteral("--server"), station()->text()});
        QVERIFY(writers.release());
        const QString failures = writers.finish();
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
        const QStringList reserved =
            writers.valuesAfter(0, QStringLiteral("reserved")) + writers.valuesAfter(1, QStringLiteral("reserved"));
        // Every reservation asked for was given.
        QCOMPARE(reserved.size(), 2 * each);
        const QSet<QString> distinct(reserved.begin(), reserved.end());
        QCOMPARE(distinct.size(), 2 * each);
        QStringList free = list;
        free.removeAll(list[7]);
        free.removeAll(list[0]);
        // Together they take the first 30 free numbers: 216000001 to 216000006 and 216000008 to
        // 216000031, 6 and 24 of them.
        QCOMPARE(distinct, QSet<QString>(free.begin(), free.begin() + 2 * each));
        // The server holds one reservation row for each number given.
        QCOMPARE(shared(QStringLiteral("SELECT count(*) FROM reservations WHERE station LIKE 'reserver_'")),
                 QString::number(2 * each));
    }

    // Two stores with their own files: what alpha gives out, beta must find only through the
    // shared register.
    void guardAsksTheSharedRegister()
    {
        RegisterStore alpha;
        RegisterStore beta;
        QString error;
        QVERIFY(alpha.open(fileFor(QStringLiteral("alpha")), station(), &error));
        QVERIFY(beta.open(fileFor(QStringLiteral("beta")), station(), &error));
        RegisterRecord given =
            stationRecord(QStringLiteral("alpha"), QStringLiteral("217000001"), QStringLiteral("4711"));
        given.serialNumber = QStringLiteral("SN4711");
        const AppendResult stored = alpha.append(given);
        QCOMPARE(stored.pending, 0);
        // Unit 4712 asks for the MMSI alpha gave to unit 4711, so beta must report alpha's record
        // as the holder.
        const GuardResult guard = beta.otherHolder(QStringLiteral("217000001"), QStringLiteral("4712"), std::nullopt);
        QVERIFY2(guard.error.isEmpty() && guard.warning.isEmpty(), qPrintable(guard.error + guard.warning));
        QVERIFY(guard.sharedChecked);
        QVERIFY(guard.holder);
        QCOMPARE(guard.holder->station, QStringLiteral("alpha"));
        // The time matches the one the append gave the record, so the holder is read from the
        // server as it was written.
        QCOMPARE(guard.holder->time, stored.record.time);
        QCOMPARE(guard.holder->describe(),
                 QStringLiteral("MMSI 217000001 was given to unit 4711 (serial SN4711) on %1 UTC.")
                     .arg(stored.record.time.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        // The same unit with the same serial is not another holder.
        QVERIFY(
            !beta.otherHolder(QStringLiteral("217000001"), QStringLiteral("4711"), QStringLiteral("SN4711")).holder);
    }

    // A role that owns its database makes the register there, and brings
    // one of the first release forward with its records.
    void ownerMakesAndBringsForwardItsRegister()
    {
        // Both databases belong to register_owner, so that role may make and change the schema in
        // them.
        QVERIFY2(pg.createDatabase(QStringLiteral("register_owned"), QStringLiteral("register_owner")),
                 qPrintable(pg.error()));
        QVERIFY2(pg.createDatabase(QStringLiteral("register_first"), QStringLiteral("register_owner")),
                 qPrintable(pg.error()));
        QString error;
        {
            RegisterStore store;
            // Opened as the owner on an empty database, the store makes the register itself, which
            // schema_version then shows as versions 1 and 2.
            QVERIFY(store.open(fileFor(QStringLiteral("owned")),
                               connection(QStringLiteral("register_owner"), QStringLiteral("register_owned")), &error));
            const AppendResult result =
                store.append(stationRecord(QStringLiteral("owned"), QStringLiteral("218000001"), QStringLiteral("o1")));
            QVERIFY2(result.warning.isEmpty(), qPrintable(result.warning));
        }
        QCOMPARE(shared(QStringLiteral("SELECT string_agg(version::text, ',' ORDER BY version) FROM schema_version"),
                        QStringLiteral("register_owned")),
                 QStringLiteral("1,2"));

        // A register of the first release, with a record.
        {
            // A register of the first release: migrated to version 1 only, then given one record
            // through a raw connection.
            RawDatabase raw(
                QStringLiteral("QPSQL"),
                connection(QStringLiteral("register_owner"), QStringLiteral("register_first"))->libpqOptions());
            QSqlDatabase db = raw.db();
            QVERIFY2(db.isOpen(), qPrintable(raw.lastOpenError()));
            const SchemaMigration first = migrateRegister(db, SqlDialect::Postgres, 1);
            QVERIFY2(first.ok, qPrintable(first.error));
            // The VALUES list is positional, so it must match the version 1 table's columns.
            QCOMPARE(raw.run(QStringLiteral(
                         "INSERT INTO records VALUES ('44444444-4444-4444-8444-444444444444', "
                         "'2026-11-02T09:15:00.000Z', 'bench-9', '/dev/ttyUSB0', 'administrator', '218000002', '900', "
                         "'000000002', 'CHARLIE', 'Vessel', 'V3.70', 'write', '', NULL, NULL, 'succeeded', 'ok', "
                         "'completed')")),
                     QString());
        }
        // Opening as the owner brings the first-release register forward, which schema_version
        // then shows as 1,2.
        RegisterStore store;
        QVERIFY(store.open(fileFor(QStringLiteral("first")),
                           connection(QStringLiteral("register_owner"), QStringLiteral("register_first")), &error));
        const LookupResult found = store.byMmsi(QStringLiteral("218000002"));
        QVERIFY2(found.warning.isEmpty(), qPrintable(found.warning));
        QCOMPARE(found.records.size(), 1);
        // The old record reads back with its unit and with no serial, the field the first release
        // did not have.
        QCOMPARE(found.records[0].unitId, QStringLiteral("900"));
        QCOMPARE(found.records[0].serialNumber, std::nullopt);
        QCOMPARE(shared(QStringLiteral("SELECT string_agg(version::text, ',' ORDER BY version) FROM schema_version"),
                        QStringLiteral("register_first")),
                 QStringLiteral("1,2"));
        // The full example's serial is stored in the register that was brought forward.
        RegisterRecord withSerial =
            stationRecord(QStringLiteral("first"), QStringLiteral("218000003"), QStringLiteral("901"));
        QCOMPARE(store.append(withSerial).pending, 0);
        QCOMPARE(shared(QStringLiteral("SELECT serial_number FROM records WHERE mmsi = '218000003'"),
                        QStringLiteral("register_first")),
                 QStringLiteral("SN123456789"));
        // 218000002 is held by the first-release record; a reservation is still given from the
        // two.
        QVERIFY(store
                    .reserve({QStringLiteral("218000002"), QStringLiteral("218000004")}, QStringLiteral("first"),
                             QStringLiteral("p"))
                    .reservation.has_value());
    }

    // A shared register the stations may not use as it is: the records
    // wait in the station's file, and the message says why and what to do.
    // The stations' role may not change the schema, so another version
    // than the tool's is refused to it.
    void refusingRegisterKeepsTheRecordsWaiting_data()
    {
        // Each row names a schema version for a fresh database and the reason the station's
        // warning must give.
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("says");
        QTest::newRow("older schema") << 1
                                      << "cannot be used: its register has schema version 1 and this tool needs 2, "
                                         "which the role could not make";
        QTest::newRow("newer schema") << 3
                                      << "cannot be used: its register has schema version 3, newer than this "
                                         "tool's 2: update the tool";
        QTest::newRow("no right to add") << 2 << "answered with an error: ERROR:  permission denied for table records";
    }

    void refusingRegisterKeepsTheRecordsWaiting()
    {
        QFETCH(int, version);
        QFETCH(QString, says);
        // The database name doubles as the station's file name and station name, e.g. register_v1.
        const QString database = QStringLiteral("register_v%1").arg(version);
        QVERIFY2(pg.createDatabase(database), qPrintable(pg.error()));
        QString script;
        // Version 1 is the first schema step alone, its statements joined and ended with ";\n",
        // marked as version 1 and granted to the stations' role as the first release did.
        if (version == 1) {
            script = QStringLiteral("BEGIN;\n")
                   + schemaSteps(SqlDialect::Postgres)[0].statements.join(QStringLiteral(";\n"))
                   + QStringLiteral(";\nINSERT INTO schema_version (version) VALUES (1);\nGRANT SELECT ON "
                                    "schema_version TO korvex_station;\nGRANT SELECT, INSERT ON records, "
                                    "record_groups TO korvex_station;\nCOMMIT;\n");
        } else if (version == 2) {
            // The current schema with INSERT on records taken back, so the role can read but not
            // add.
            script = serverSchemaScript(QStringLiteral("korvex_station"))
                   + QStringLiteral("REVOKE INSERT ON records FROM korvex_station;\n");
        } else {
            // The current schema plus a version 3 row, newer than the tool.
            script = serverSchemaScript(QStringLiteral("korvex_station"))
                   + QStringLiteral("INSERT INTO schema_version (version) VALUES (3);\n");
        }
        QVERIFY2(pg.runScript(script, database), qPrintable(pg.error()));
        RegisterStore store;
        QString error;
        // Opening succeeds in every row; the refusal shows only when a record is sent.
        QVERIFY(store.open(fileFor(database), connection(QStringLiteral("korvex_station"), database), &error));
        const AppendResult result =
            store.append(stationRecord(database, QStringLiteral("219000001"), QStringLiteral("v1")));
        // In every row the record is kept in the station's file, one waits, and the warning gives
        // the reason and says it is sent later.
        QVERIFY(result.stored);
        QCOMPARE(result.pending, 1);
        QVERIFY2(result.warning.contains(says), qPrintable(result.warning));
        QVERIFY2(result.warning.contains(QLatin1String("1 record waits in")), qPrintable(result.warning));
        QVERIFY2(result.warning.contains(QLatin1String("is sent with the next attempt that succeeds")),
                 qPrintable(result.warning));
        if (version == 1)
            QVERIFY(result.warning.contains(QLatin1String("an administrator runs the register's SQL")));
        // The stations' role did not change the schema, and no record reached the server.
        QCOMPARE(shared(QStringLiteral("SELECT max(version) FROM schema_version"), database), QString::number(version));
        QCOMPARE(shared(QStringLiteral("SELECT count(*) FROM records"), database), QStringLiteral("0"));
        QCOMPARE(store.pendingCount(), 1);
    }
};

// A test main without a GUI, for the class above.
KORVEX_TEST_GUILESS_MAIN(tst_register_server, TestRegisterServer)
#include "tst_RegisterServer.moc"
