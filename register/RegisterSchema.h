#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The tables of the register and how each version of them is reached from
// the one before. A database holds its version in the table
// schema_version; opening brings an older one forward, step by step, in
// one transaction.
//
// Version 1 (the first release): the records, their group verdicts and, in
// a station's own file, the outbox of records still to be sent to the
// shared register.
// Version 2: the serial number of a record's unit and the MMSI
// reservations of the production line.
enum class SqlDialect {
    Sqlite,   // the station's own file
    Postgres, // the shared register
};

struct SchemaStep
{
    int version; // the version the database has after the step
    QStringList statements;
};

inline constexpr int kRegisterSchemaVersion = 2;

// The steps from an empty database to the current version, in order.
const QList<SchemaStep> &schemaSteps(SqlDialect dialect);

struct SchemaMigration
{
    bool ok = false;
    int before = 0; // the version found (0: no register yet)
    int after = 0;
    QString error; // the database's own words; empty when ok
};

// The version `db` holds (0 when it holds no register), or -1 with the
// reason in `error`.
int registerSchemaVersion(QSqlDatabase &db, SqlDialect dialect, QString *error);

// Brings `db` to `target` (never back: a newer database is refused). The
// steps and their versions go in one transaction, so a database is at one
// version or the next, never between; concurrent openers wait for each
// other.
SchemaMigration migrateRegister(QSqlDatabase &db, SqlDialect dialect, int target = kRegisterSchemaVersion);

// The SQL an administrator runs in the shared register's database, as its
// owner: every step, the versions, and for `stationRole` the right to read
// and add rows, nothing more.
QString serverSchemaScript(const QString &stationRole);
