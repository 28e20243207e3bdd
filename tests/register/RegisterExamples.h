/*
 * Gives the register tests two fixed records and their own SQL connection. Ids and times are
 * fixed, so stored or exported records can be compared exactly. The full record packs its texts
 * with quote marks, commas, a semicolon and CR LF, and its checksums include 0x0000 and 0xFFFF.
 * RawDatabase opens a separately named connection to the same SQLite file, or to a server for
 * other drivers, next to the code under test. Through it a test can query or change what was
 * stored, and the connection is closed and removed when the object goes.
 */
#pragma once

// Records for the register's tests: one with every field set, one with
// every optional field absent, at fixed ids and times.

#include "register/RegisterRecord.h"
#include "register/SettingsDigest.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

// The time is on a fixed day and in UTC, with 250 ms. exampleTime(3) gives 14:03:00.250, so a
// round trip compares equal only if the milliseconds survive.
inline QDateTime exampleTime(int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, 1), QTime(14, minute, second, 250), Qt::UTC);
}

inline RegisterRecord fullExampleRecord()
{
    RegisterRecord r;
    r.id = QUuid::fromString(QStringLiteral("5d1b7c0e-3f2a-4c51-9a8e-0b6f4d2e7a11"));
    r.time = exampleTime(3);
    r.station = QStringLiteral("Line 2, bench \"A\"");
    r.port = QStringLiteral("/dev/ttyUSB0");
    r.accessLevel = QStringLiteral("service");
    r.mmsi = QStringLiteral("211000001");
    r.unitId = QStringLiteral("4711");
    r.groupId = QStringLiteral("000000002");
    r.shipName = QStringLiteral("NORDSTERN, II");
    r.deviceType = QStringLiteral("Diver");
    r.softwareVersion = QStringLiteral("V3.72");
    r.serialNumber = QStringLiteral("SN123456789");
    r.action = RecordAction::Write;
    // The digest is taken over two key and value pairs. Its value therefore depends on
    // settingsDigest alone.
    r.settingsDigest = settingsDigest({{QStringLiteral("MMSI"), QStringLiteral("211000001")},
                                       {QStringLiteral("ShipName"), QStringLiteral("NORDSTERN, II")}});
    r.mapReference = QStringLiteral("KVX-MAP Norway 0600N00500E 0700N01500E 0800N02500E 01");
    r.mapChecksums = MapPageChecksums{0x1A2B, 0x0000, 0xFFFF, 0x0001, 0x0002, 0x0003};
    // There is one group for each of the three states shown. Only the confirmed one has an empty
    // detail.
    r.groups = {{QStringLiteral("Static data"), GroupState::Confirmed, {}},
                {QStringLiteral("Tamper"), GroupState::Different, QStringLiteral("the device reports 0x0000")},
                {QStringLiteral("Satellite"), GroupState::Unanswered, QStringLiteral("no answer;\r\nskipped")}};
    // The outcome is Failed while the ending is Completed, so outcome and ending are set
    // independently.
    r.outcome = RecordOutcome::Failed;
    r.outcomeReason = QStringLiteral("Programming failed: Tamper differs.");
    r.ending = RecordEnding::Completed;
    return r;
}

// Leaves out the optional fields that fullExampleRecord sets. It pairs a Succeeded outcome with an
// Interrupted ending.
inline RegisterRecord plainExampleRecord()
{
    RegisterRecord r;
    r.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-000000000001"));
    r.time = exampleTime(5);
    r.station = QStringLiteral("bench-1");
    r.port = QStringLiteral("KORVEX-SIM");
    r.accessLevel = QStringLiteral("administrator");
    r.mmsi = QStringLiteral("970210001");
    r.unitId = QStringLiteral("000000001");
    r.action = RecordAction::ReadOut;
    r.outcome = RecordOutcome::Succeeded;
    r.ending = RecordEnding::Interrupted;
    r.outcomeReason = QStringLiteral("Disconnected by the user.");
    return r;
}

// A connection of the test's own to a register file or database, closed
// and removed with the object.
class RawDatabase
{
public:
    // The name is "raw-" plus a counter that is raised before use, so the first object gets
    // "raw-1". Separate names keep each object's connection apart. For SQLite, `name` is the
    // database file; for any other driver it goes to setConnectOptions.
    RawDatabase(const QString &driver, const QString &name) : m_name(QStringLiteral("raw-%1").arg(++counter()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_name);
        if (driver == QLatin1String("QSQLITE"))
            db.setDatabaseName(name);
        else
            db.setConnectOptions(name);
    }
    ~RawDatabase()
    {
        {
            // The handle lives in an inner scope so that it is destroyed before removeDatabase. A
            // handle still alive makes Qt report the connection as in use.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;

    // db() opens the connection when it is needed. lastOpenError() passes false so that it reads
    // the last error without trying to open again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, true); }
    QString lastOpenError() const { return QSqlDatabase::database(m_name, false).lastError().text(); }

    // Runs `sql`; its error text, empty when it ran.
    QString run(const QString &sql) const
    {
        QSqlQuery query(db());
        return query.exec(sql) ? QString() : query.lastError().text();
    }
    // The first column of the first row, as text ("<error>" when it failed).
    QString value(const QString &sql) const
    {
        QSqlQuery query(db());
        // When the query ran but returned no row, the error text is usually empty, which gives
        // "<error: >".
        if (!query.exec(sql) || !query.next())
            return QStringLiteral("<error: %1>").arg(query.lastError().text());
        return query.value(0).toString();
    }

private:
    // A static inside an inline member function gives the whole program one counter. This
    // header-only class needs no separate definition for it.
    static int &counter()
    {
        static int n = 0;
        return n;
    }
    QString m_name;
};
