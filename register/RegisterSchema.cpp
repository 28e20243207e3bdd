/*
 * Holds the register's schema as ordered, versioned lists of SQL statements: one list for the
 * station's SQLite file and one for the shared PostgreSQL register. registerSchemaVersion reads
 * the version a database holds. migrateRegister reads that version, takes a lock (an immediate
 * SQLite transaction, or a PostgreSQL transaction with an advisory lock), reads the version again,
 * runs each missing step and its schema_version row, and commits them together. serverSchemaScript
 * writes the same PostgreSQL steps as one script for an administrator, with grants for a station
 * role.
 */
#include "register/RegisterSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QVariant>

namespace {

// The steps of the station's file (SQLite). A released step is never
// edited: a change is a new step.
const QList<SchemaStep> kSqliteSteps{
    {1,
     {
         R"(CREATE TABLE schema_version (
    version integer PRIMARY KEY,
    applied_at text NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
))",
         R"(CREATE TABLE records (
    id text PRIMARY KEY NOT NULL,
    recorded_at text NOT NULL,
    station text NOT NULL,
    port text NOT NULL,
    access_level text NOT NULL,
    mmsi text NOT NULL,
    unit_id text NOT NULL,
    group_id text NOT NULL,
    ship_name text NOT NULL,
    device_type text NOT NULL,
    software_version text NOT NULL,
    action text NOT NULL,
    settings_digest text NOT NULL,
    map_reference text,
    map_checksums text,
    outcome text NOT NULL,
    outcome_reason text NOT NULL,
    ending text NOT NULL
))",
         "CREATE INDEX records_by_mmsi ON records (mmsi, recorded_at)",
         "CREATE INDEX records_by_unit ON records (unit_id, recorded_at)",
         "CREATE INDEX records_by_time ON records (recorded_at)",
         R"(CREATE TABLE record_groups (
    record_id text NOT NULL REFERENCES records (id),
    ordinal integer NOT NULL,
    name text NOT NULL,
    verdict text NOT NULL,
    reason text NOT NULL,
    PRIMARY KEY (record_id, ordinal)
))",
         // Records still to be sent to the shared register, oldest first;
         // an entry goes once the server has committed its record.
         R"(CREATE TABLE outbox (
    seq integer PRIMARY KEY AUTOINCREMENT,
    record_id text NOT NULL UNIQUE REFERENCES records (id)
))",
         // The records are kept as written: the file refuses any change.
         "CREATE TRIGGER records_kept_on_update BEFORE UPDATE ON records "
         "BEGIN SELECT RAISE(ABORT, 'register records are never changed'); END",
         "CREATE TRIGGER records_kept_on_delete BEFORE DELETE ON records "
         "BEGIN SELECT RAISE(ABORT, 'register records are never deleted'); END",
         "CREATE TRIGGER record_groups_kept_on_update BEFORE UPDATE ON record_groups "
         "BEGIN SELECT RAISE(ABORT, 'register records are never changed'); END",
         "CREATE TRIGGER record_groups_kept_on_delete BEFORE DELETE ON record_groups "
         "BEGIN SELECT RAISE(ABORT, 'register records are never deleted'); END",
     }},
    {2,
     {
         "ALTER TABLE records ADD COLUMN serial_number text",
         "CREATE INDEX records_by_serial ON records (serial_number, recorded_at)",
         R"(CREATE TABLE reservations (
    mmsi text PRIMARY KEY NOT NULL,
    reserved_at text NOT NULL,
    station text NOT NULL,
    port text NOT NULL
))",
         "CREATE TRIGGER reservations_kept_on_update BEFORE UPDATE ON reservations "
         "BEGIN SELECT RAISE(ABORT, 'MMSI reservations are never changed'); END",
         "CREATE TRIGGER reservations_kept_on_delete BEFORE DELETE ON reservations "
         "BEGIN SELECT RAISE(ABORT, 'MMSI reservations are never deleted'); END",
     }},
};

// The steps of the shared register (PostgreSQL): the same tables without
// the outbox.
const QList<SchemaStep> kPostgresSteps{
    {1,
     {
         R"(CREATE TABLE schema_version (
    version integer PRIMARY KEY,
    applied_at text NOT NULL DEFAULT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"')
))",
         R"(CREATE TABLE records (
    id text PRIMARY KEY,
    recorded_at text NOT NULL,
    station text NOT NULL,
    port text NOT NULL,
    access_level text NOT NULL,
    mmsi text NOT NULL,
    unit_id text NOT NULL,
    group_id text NOT NULL,
    ship_name text NOT NULL,
    device_type text NOT NULL,
    software_version text NOT NULL,
    action text NOT NULL,
    settings_digest text NOT NULL,
    map_reference text,
    map_checksums text,
    outcome text NOT NULL,
    outcome_reason text NOT NULL,
    ending text NOT NULL
))",
         "CREATE INDEX records_by_mmsi ON records (mmsi, recorded_at)",
         "CREATE INDEX records_by_unit ON records (unit_id, recorded_at)",
         "CREATE INDEX records_by_time ON records (recorded_at)",
         R"(CREATE TABLE record_groups (
    record_id text NOT NULL REFERENCES records (id),
    ordinal integer NOT NULL,
    name text NOT NULL,
    verdict text NOT NULL,
    reason text NOT NULL,
    PRIMARY KEY (record_id, ordinal)
))",
         // The records are kept as written, whatever the role's rights.
         R"(CREATE FUNCTION register_rows_are_kept() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'register rows of % are never changed or deleted', TG_TABLE_NAME;
END
$$)",
         "CREATE TRIGGER records_kept BEFORE UPDATE OR DELETE OR TRUNCATE ON records\n"
         "    FOR EACH STATEMENT EXECUTE FUNCTION register_rows_are_kept()",
         "CREATE TRIGGER record_groups_kept BEFORE UPDATE OR DELETE OR TRUNCATE ON record_groups\n"
         "    FOR EACH STATEMENT EXECUTE FUNCTION register_rows_are_kept()",
     }},
    {2,
     {
         "ALTER TABLE records ADD COLUMN serial_number text",
         "CREATE INDEX records_by_serial ON records (serial_number, recorded_at)",
         R"(CREATE TABLE reservations (
    mmsi text PRIMARY KEY,
    reserved_at text NOT NULL,
    station text NOT NULL,
    port text NOT NULL
))",
         "CREATE TRIGGER reservations_kept BEFORE UPDATE OR DELETE OR TRUNCATE ON reservations\n"
         "    FOR EACH STATEMENT EXECUTE FUNCTION register_rows_are_kept()",
     }},
};

// The tables a station reads and adds to on the shared register.
const QStringList kStationTables{QStringLiteral("records"), QStringLiteral("record_groups"),
                                 QStringLiteral("reservations")};

// An arbitrary number that the register's openers lock while they migrate
// the shared register (pg_advisory_xact_lock).
constexpr qint64 kMigrationLock = 0x4b56'5247'0001;

// An empty driver text is replaced, so a message never ends in an empty reason.
QString sqlErrorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("no reason given") : text;
}

// Runs a statement with no bound values. `error` may be null when the caller does not need the
// reason, as the rollbacks do.
bool runStatement(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    if (error)
        *error = sqlErrorText(query.lastError());
    return false;
}

// A role's name as an SQL identifier: bare where PostgreSQL reads it
// unchanged, else in double quotes.
QString roleIdentifier(const QString &role)
{
    // Bare means lower-case letters, digits and underscores, not starting with a digit. "station"
    // stays bare, "Station" or "line-2" are quoted so PostgreSQL keeps them as written, and a
    // quote inside is doubled: a"b becomes "a""b" in quotes.
    static const QRegularExpression bare(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (bare.match(role).hasMatch())
        return role;
    QString quoted = role;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

// Both lists are in ascending version order, and migrateRegister runs their steps in that order.
const QList<SchemaStep> &schemaSteps(SqlDialect dialect)
{
    return dialect == SqlDialect::Sqlite ? kSqliteSteps : kPostgresSteps;
}

int registerSchemaVersion(QSqlDatabase &db, SqlDialect dialect, QString *error)
{
    QSqlQuery query(db);
    // PostgreSQL looks only in the current schema, so a schema_version table in another schema
    // does not count as a register.
    const QString exists = dialect == SqlDialect::Sqlite
                             ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                                              "'schema_version'")
                             : QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE tablename = "
                                              "'schema_version' AND schemaname = current_schema()");
    if (!query.exec(exists) || !query.next()) {
        if (error)
            *error = sqlErrorText(query.lastError());
        return -1;
    }
    // No schema_version table means an empty database, version 0.
    if (query.value(0).toInt() == 0)
        return 0;
    // coalesce turns a schema_version table with no rows into version 0 instead of NULL.
    if (!query.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM schema_version")) || !query.next()) {
        if (error)
            *error = sqlErrorText(query.lastError());
        return -1;
    }
    return query.value(0).toInt();
}

SchemaMigration migrateRegister(QSqlDatabase &db, SqlDialect dialect, int target)
{
    SchemaMigration result;
    QString error;
    // The first read happens outside any transaction, so an up-to-date database is accepted
    // without taking a lock.
    const int found = registerSchemaVersion(db, dialect, &error);
    if (found < 0) {
        result.error = error;
        return result;
    }
    result.before = result.after = found;
    // A newer database is refused before any lock or statement, so it is never changed.
    if (found > target) {
        result.error = QStringLiteral("it holds schema version %1, newer than this tool's %2").arg(found).arg(target);
        return result;
    }
    if (found == target) {
        result.ok = true;
        return result;
    }

    // One opener at a time: the others wait here and then find the work done.
    const bool begun =
        dialect == SqlDialect::Sqlite
            ? runStatement(db, QStringLiteral("BEGIN IMMEDIATE"), &error)
            : (db.transaction()
               && runStatement(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kMigrationLock), &error));
    // On PostgreSQL a failed db.transaction() leaves `error` empty, so the driver's own error is
    // used.
    if (!begun) {
        result.error = error.isEmpty() ? sqlErrorText(db.lastError()) : error;
        return result;
    }
    // SQLite ends its transaction with ROLLBACK sent as text, because it was begun that way;
    // PostgreSQL goes through the driver.
    const auto rollBack = [&] {
        if (dialect == SqlDialect::Sqlite)
            runStatement(db, QStringLiteral("ROLLBACK"), nullptr);
        else
            db.rollback();
    };
    // Read again under the lock, since another opener may have migrated meanwhile. If found was 1
    // and another opener finished step 2, now is 2, no step runs, and the commit only releases the
    // lock.
    const int now = registerSchemaVersion(db, dialect, &error);
    if (now < 0 || now > target) {
        rollBack();
        result.error = now < 0
                         ? error
                         : QStringLiteral("it holds schema version %1, newer than this tool's %2").arg(now).arg(target);
        return result;
    }
    // before reports the version seen under the lock, which may be newer than the first read.
    result.before = now;
    for (const SchemaStep &step : schemaSteps(dialect)) {
        // Only steps above the held version and up to the target run: from 0 with target 1, only
        // step 1 runs; from 1 with target 2, only step 2 runs.
        if (step.version <= now || step.version > target)
            continue;
        for (const QString &statement : step.statements) {
            if (!runStatement(db, statement, &error)) {
                rollBack();
                result.error = QStringLiteral("step %1 failed: %2").arg(step.version).arg(error);
                return result;
            }
        }
        QSqlQuery version(db);
        // The version row goes in the same transaction as its step's statements, so a failure
        // leaves neither. applied_at takes its column default.
        version.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
        version.addBindValue(step.version);
        if (!version.exec()) {
            rollBack();
            result.error =
                QStringLiteral("step %1 failed: %2").arg(step.version).arg(sqlErrorText(version.lastError()));
            return result;
        }
    }
    // Up to here nothing is visible to other connections; the commit publishes every step at once.
    const bool committed =
        dialect == SqlDialect::Sqlite ? runStatement(db, QStringLiteral("COMMIT"), &error) : db.commit();
    // runStatement has already filled `error` for SQLite; for PostgreSQL the reason comes from the
    // driver.
    if (!committed) {
        if (dialect == SqlDialect::Postgres)
            error = sqlErrorText(db.lastError());
        rollBack();
        result.error = error;
        return result;
    }
    result.ok = true;
    // after is set to the target only once the commit has succeeded; on every failure it stays at
    // the version first found.
    result.after = target;
    return result;
}

// The whole script runs in one transaction. Semicolons are added here because the step statements
// carry none. Each version row is written as a literal. The station role gets only SELECT on
// schema_version, and SELECT and INSERT on the station tables.
QString serverSchemaScript(const QString &stationRole)
{
    QString script = QStringLiteral("BEGIN;\n");
    for (const SchemaStep &step : kPostgresSteps) {
        script += QStringLiteral("\n-- version %1\n").arg(step.version);
        for (const QString &statement : step.statements)
            script += statement + QStringLiteral(";\n");
        script += QStringLiteral("INSERT INTO schema_version (version) VALUES (%1);\n").arg(step.version);
    }
    script += QStringLiteral("\n-- the stations: read and add, nothing more\n");
    // The role is escaped with roleIdentifier before it goes into the GRANT text.
    const QString role = roleIdentifier(stationRole);
    script += QStringLiteral("GRANT SELECT ON schema_version TO %1;\n").arg(role);
    // Gives the role no UPDATE or DELETE; the triggers of the steps refuse those anyway.
    script +=
        QStringLiteral("GRANT SELECT, INSERT ON %1 TO %2;\n").arg(kStationTables.join(QStringLiteral(", ")), role);
    script += QStringLiteral("COMMIT;\n");
    return script;
}
