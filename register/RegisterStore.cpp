/*
 * Keeps the device register in a SQLite file on the station and, when a server is configured,
 * copies it to a shared PostgreSQL register. append() checks a record and, in one local
 * transaction, stores it with its group rows and, when there is a server, an outbox entry; flush()
 * then sends outbox batches to the server and deletes their entries once the server has committed.
 * Lookups and MMSI checks read both the file and the server and merge the results. reserve() hands
 * out the first free MMSI of a list, on the server when one is configured, else in the file. Impl
 * owns both named Qt connections and connects to the server on first use.
 */
#include "register/RegisterStore.h"

#include "register/RecordRow.h"
#include "register/RegisterSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

// Records sent to the shared register in one of its transactions.
constexpr int kFlushBatch = 100;

// Qt keys connections by name, so each Impl gets its own two names and several stores can be open
// in one process; the counter is atomic so that two threads never take the same number.
QString newConnectionName(const char *kind)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("korvex-register-%1-%2").arg(QLatin1String(kind)).arg(++counter);
}

QString storeErrorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("no reason given") : text;
}

// A text as bound to a statement. The drivers bind a null QString as NULL:
// an empty text goes as an empty, not a null, string.
QVariant boundText(const QString &text)
{
    // A null QString would bind as NULL and fail the NOT NULL columns, so it is replaced by a
    // non-null empty text.
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QVariant boundText(const std::optional<QString> &value)
{
    // An absent value binds as a null QVariant of string type, which the drivers write as SQL
    // NULL.
    return value ? boundText(*value) : QVariant(QMetaType::fromType<QString>());
}

bool execute(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    if (error)
        *error = storeErrorText(query.lastError());
    return false;
}

bool executeText(QSqlDatabase db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    if (error)
        *error = storeErrorText(query.lastError());
    return false;
}

// One placeholder per column, in recordColumns() order. On the server, ON CONFLICT makes a record
// sent again insert nothing, and numRowsAffected() then reports 0.
QString recordInsertSql(bool server)
{
    QStringList marks;
    for (qsizetype i = 0; i < recordColumns().size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO records (%1) VALUES (%2)%3")
        .arg(recordColumns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
             server ? QStringLiteral(" ON CONFLICT (id) DO NOTHING") : QString());
}

// Same as for the records: a group row the server already holds, under the same record and
// ordinal, is skipped.
QString groupInsertSql(bool server)
{
    return QStringLiteral("INSERT INTO record_groups (record_id, ordinal, name, verdict, reason) VALUES (?, ?, ?, ?, "
                          "?)%1")
        .arg(server ? QStringLiteral(" ON CONFLICT (record_id, ordinal) DO NOTHING") : QString());
}

// The stored records whose row matches `condition` (on the table aliased
// r, with one value bound), keyed by id, with their groups.
bool selectStored(QSqlDatabase db, const QString &condition, const QVariant &value, QList<StoredRecord> *out,
                  QString *error)
{
    // Prefixed with r. because the group query below joins on the same alias and the condition
    // names r.
    QStringList columns;
    for (const QString &column : recordColumns())
        columns << QStringLiteral("r.") + column;
    QSqlQuery records(db);
    records.setForwardOnly(true);
    // `condition` is pasted into the SQL text and must hold exactly one placeholder, which both
    // queries bind to `value`.
    records.prepare(QStringLiteral("SELECT %1 FROM records r WHERE %2 ORDER BY r.recorded_at, r.id")
                        .arg(columns.join(QStringLiteral(", ")), condition));
    records.addBindValue(value);
    if (!execute(records, error))
        return false;
    QHash<QString, qsizetype> byId;
    while (records.next()) {
        StoredRecord stored;
        for (qsizetype c = 0; c < recordColumns().size(); ++c) {
            const QVariant v = records.value(int(c));
            // A NULL column becomes an absent value; anything else is read as text.
            stored.values.append(v.isNull() ? std::nullopt : std::optional<QString>(v.toString()));
        }
        // The first value is taken as the id, as the group and outbox inserts also take it.
        byId.insert(stored.values.value(0).value_or(QString()), out->size());
        out->append(stored);
    }
    QSqlQuery groups(db);
    groups.setForwardOnly(true);
    // The join applies the same condition, so only the groups of the selected records come back,
    // in ordinal order within each record.
    groups.prepare(QStringLiteral("SELECT g.record_id, g.name, g.verdict, g.reason FROM record_groups g JOIN records r "
                                  "ON r.id = g.record_id WHERE %1 ORDER BY g.record_id, g.ordinal")
                       .arg(condition));
    groups.addBindValue(value);
    if (!execute(groups, error))
        return false;
    while (groups.next()) {
        // A group row whose record is not among those read above is dropped.
        const auto at = byId.constFind(groups.value(0).toString());
        if (at != byId.constEnd())
            (*out)[*at].groups.append(
                {groups.value(1).toString(), groups.value(2).toString(), groups.value(3).toString()});
    }
    return true;
}

// Collects every record that holds `mmsi`, in no set order. An unreadable time gives an invalid
// QDateTime and an unreadable id gives a null QUuid, instead of failing the check.
bool selectHolders(QSqlDatabase db, const QString &mmsi, QList<MmsiHolder> *out, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT id, recorded_at, station, unit_id, serial_number FROM records WHERE mmsi = ?"));
    query.addBindValue(boundText(mmsi));
    if (!execute(query, error))
        return false;
    while (query.next()) {
        MmsiHolder holder;
        holder.mmsi = mmsi;
        holder.recordId = QUuid::fromString(query.value(0).toString());
        holder.time = recordTimeFromText(query.value(1).toString()).value_or(QDateTime());
        holder.station = query.value(2).toString();
        holder.unitId = query.value(3).toString();
        // A NULL serial_number leaves serialNumber absent.
        if (!query.value(4).isNull())
            holder.serialNumber = query.value(4).toString();
        out->append(holder);
    }
    return true;
}

// Reserves the first free candidate in one transaction of `db`; false when
// the database failed, true with nothing in `out` when no candidate is free.
// The first candidate, in the list's order, that no record holds and
// nobody reserved: one statement over the whole list, which goes bound as
// one text (a JSON array for SQLite, an array literal for PostgreSQL; the
// candidates are nine digits each).
QString firstFreeCandidateSql(SqlDialect dialect)
{
    // %1 is filled in twice with the candidate's column, so that both the records and the
    // reservations are searched.
    const QString free = QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM records r WHERE r.mmsi = %1)"
                                        " AND NOT EXISTS (SELECT 1 FROM reservations v WHERE v.mmsi = %1)");
    // SQLite's json_each gives each element's array index as key, and PostgreSQL's WITH ORDINALITY
    // numbers the rows. Ordering by those keeps the list order, so the first free candidate of the
    // list wins.
    return dialect == SqlDialect::Sqlite
             ? QStringLiteral("SELECT c.value FROM json_each(?) AS c") + free.arg(QStringLiteral("c.value"))
                   + QStringLiteral(" ORDER BY c.key LIMIT 1")
             : QStringLiteral("SELECT c.mmsi FROM unnest(CAST(? AS text[])) WITH ORDINALITY AS c (mmsi, n)")
                   + free.arg(QStringLiteral("c.mmsi")) + QStringLiteral(" ORDER BY c.n LIMIT 1");
}

// For ["123456789","234567890"] SQLite gets the JSON text ["123456789","234567890"] and PostgreSQL
// gets {123456789,234567890}; no element quoting is needed because reserve() has checked that each
// candidate is nine digits.
QString candidateListText(SqlDialect dialect, const QStringList &candidates)
{
    if (dialect == SqlDialect::Sqlite)
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(candidates)).toJson(QJsonDocument::Compact));
    return u'{' + candidates.join(u',') + u'}';
}

// Reserves the first free candidate in one transaction of `db`; false when
// the database failed, true with nothing in `out` when no candidate is free.
// A candidate another station reserves at the same moment makes the insert
// wait for that station's transaction and then do nothing: the next free
// one is taken.
bool reserveIn(QSqlDatabase db, SqlDialect dialect, const QStringList &candidates, const Reservation &request,
               std::optional<Reservation> *out, QString *error)
{
    // BEGIN IMMEDIATE takes the file's write lock at once, so two processes reserving on one file
    // run one after the other.
    const bool begun =
        dialect == SqlDialect::Sqlite ? executeText(db, QStringLiteral("BEGIN IMMEDIATE"), error) : db.transaction();
    if (!begun) {
        // executeText has already set `error` for SQLite; for PostgreSQL it comes from the driver.
        if (dialect == SqlDialect::Postgres && error)
            *error = storeErrorText(db.lastError());
        return false;
    }
    const auto rollBack = [&] {
        if (dialect == SqlDialect::Sqlite)
            executeText(db, QStringLiteral("ROLLBACK"), nullptr);
        else
            db.rollback();
    };
    QSqlQuery first(db);
    first.setForwardOnly(true);
    QSqlQuery reserve(db);
    // Both statements are prepared once and bound again on each pass.
    if (!first.prepare(firstFreeCandidateSql(dialect))
        || !reserve.prepare(QStringLiteral("INSERT INTO reservations (mmsi, reserved_at, station, port) VALUES (?, ?, "
                                           "?, ?) ON CONFLICT (mmsi) DO NOTHING"))) {
        if (error)
            *error = storeErrorText(first.lastError().isValid() ? first.lastError() : reserve.lastError());
        rollBack();
        return false;
    }
    const QString list = candidateListText(dialect, candidates);
    // Each pass either reserves or finds its candidate taken by another
    // station meanwhile, which the next pass then skips.
    for (qsizetype pass = 0; pass <= candidates.size(); ++pass) {
        // The same whole-list text is bound on every pass; the query itself skips candidates that
        // have become reserved, so the passes are bounded by the list's size plus one.
        first.bindValue(0, boundText(list));
        if (!execute(first, error)) {
            rollBack();
            return false;
        }
        // No row means no candidate is free: the loop ends in a rollback and returns true with
        // `out` left unset.
        if (!first.next())
            break;
        const QString mmsi = first.value(0).toString();
        // Releases the select's result before the insert runs on the same connection.
        first.finish();
        reserve.bindValue(0, boundText(mmsi));
        // reserved_at is the request's time in the stored text form, the same form as recorded_at.
        reserve.bindValue(1, boundText(recordTimeText(request.time)));
        reserve.bindValue(2, boundText(request.station));
        reserve.bindValue(3, boundText(request.port));
        if (!execute(reserve, error)) {
            rollBack();
            return false;
        }
        // Zero rows means another station reserved this MMSI after the select, so the next pass
        // looks again and no longer finds it free.
        if (reserve.numRowsAffected() != 1)
            continue;
        reserve.finish();
        const bool committed =
            dialect == SqlDialect::Sqlite ? executeText(db, QStringLiteral("COMMIT"), error) : db.commit();
        if (!committed) {
            if (dialect == SqlDialect::Postgres && error)
                *error = storeErrorText(db.lastError());
            rollBack();
            return false;
        }
        // The returned reservation is the request with the MMSI that was taken.
        Reservation reservation = request;
        reservation.mmsi = mmsi;
        *out = reservation;
        return true;
    }
    // Nothing was inserted on this path, so rolling back only ends the transaction.
    rollBack();
    return true;
}

// 1 gives "1 record waits" and 3 gives "3 records wait".
QString recordsWaitText(int pending)
{
    return pending == 1 ? QStringLiteral("1 record waits") : QStringLiteral("%1 records wait").arg(pending);
}

} // namespace

namespace registerstore {

// Inserts stored records with their groups, each statement prepared once
// for all of them (on the shared register, once per connection). Named, not
// file-local: the store's Impl keeps one.
class StoredInserter
{
public:
    // A failed prepare is remembered and reported on each insert, not thrown.
    StoredInserter(QSqlDatabase db, bool server) : m_record(db), m_group(db)
    {
        m_prepared = m_record.prepare(recordInsertSql(server)) && m_group.prepare(groupInsertSql(server));
    }

    // `inserted` tells whether the database took the record (false: the
    // server held it already).
    bool insert(const StoredRecord &stored, bool *inserted, QString *error)
    {
        if (!m_prepared) {
            if (error)
                *error = storeErrorText(m_record.lastError().isValid() ? m_record.lastError() : m_group.lastError());
            return false;
        }
        // The values bind in order to the placeholders of recordInsertSql, which follow
        // recordColumns().
        for (qsizetype c = 0; c < stored.values.size(); ++c)
            m_record.bindValue(int(c), boundText(stored.values[c]));
        if (!execute(m_record, error))
            return false;
        // One row means the record was new. Zero happens only on the server, under ON CONFLICT,
        // when it already held the record; its groups are then skipped, since they arrived with
        // it.
        const bool took = m_record.numRowsAffected() == 1;
        if (inserted)
            *inserted = took;
        if (!took)
            return true;
        for (qsizetype i = 0; i < stored.groups.size(); ++i) {
            // Each group's ordinal is its list index, so selectStored's ORDER BY g.ordinal gives
            // them back in list order.
            m_group.bindValue(0, boundText(stored.values.value(0)));
            m_group.bindValue(1, int(i));
            m_group.bindValue(2, boundText(stored.groups[i].name));
            m_group.bindValue(3, boundText(stored.groups[i].verdict));
            m_group.bindValue(4, boundText(stored.groups[i].reason));
            if (!execute(m_group, error))
                return false;
        }
        return true;
    }

private:
    QSqlQuery m_record;
    QSqlQuery m_group;
    bool m_prepared = false;
};

} // namespace registerstore

struct RegisterStore::Impl
{
    QString localName = newConnectionName("local");
    QString serverName = newConnectionName("server");
    QString path;
    std::optional<ServerConnection> server;
    // Set only by a successful open() and cleared by close(); every public use checks it first.
    bool opened = false;
    // True once a connection is open and its schema is at this tool's version; dropServer clears
    // it.
    bool serverReady = false;
    // What went wrong with the last failed use of the shared register.
    enum class ServerTrouble {
        Unreachable, // no connection
        Schema,      // connected, but its register's schema is not one this tool may use
        Failed,      // connected, and the statements failed
    };
    // Chooses the wording of unreachableText; connectServer resets it to Unreachable before each
    // attempt.
    ServerTrouble trouble = ServerTrouble::Unreachable;
    // The shared register's prepared inserts, kept with its connection.
    std::unique_ptr<registerstore::StoredInserter> serverInserter;

    // Passing false looks up the named connection without opening it; an unknown name gives an
    // invalid QSqlDatabase.
    QSqlDatabase local() const { return QSqlDatabase::database(localName, false); }
    QSqlDatabase shared() const { return QSqlDatabase::database(serverName, false); }

    // Runs `work` in one write transaction of the station's file.
    bool localTransaction(const std::function<bool(QSqlDatabase, QString *)> &work, QString *error)
    {
        // BEGIN IMMEDIATE takes the write lock first. If `work` or the commit fails, the
        // transaction is rolled back and `error` holds the reason from whichever step failed.
        QSqlDatabase db = local();
        if (!executeText(db, QStringLiteral("BEGIN IMMEDIATE"), error))
            return false;
        if (!work(db, error) || !executeText(db, QStringLiteral("COMMIT"), error)) {
            executeText(db, QStringLiteral("ROLLBACK"), nullptr);
            return false;
        }
        return true;
    }

    // Connects to the shared register and checks (or brings forward) its
    // schema; `fresh` tells whether the connection was made now.
    bool connectServer(QString *why, bool *fresh)
    {
        *fresh = false;
        // A kept connection returns at once with fresh left false, so onServer knows that it may
        // have died.
        if (serverReady)
            return true;
        trouble = ServerTrouble::Unreachable;
        QSqlDatabase db = shared();
        if (!db.isValid()) {
            // The connection is added and configured only once per name; dropServer removes it, so
            // the next connect adds it again.
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), serverName);
            if (!db.isValid()) {
                *why = QStringLiteral("Qt's PostgreSQL driver (QPSQL) is not installed: install libqt6sql6-psql");
                return false;
            }
            db.setConnectOptions(server->libpqOptions());
        }
        // A half-open connection from earlier is closed before reopening.
        if (db.isOpen())
            db.close();
        if (!db.open()) {
            *why = storeErrorText(db.lastError());
            // When the driver's message mentions a password, a hint on where PostgreSQL reads
            // passwords is added.
            if (why->contains(QLatin1String("password"), Qt::CaseInsensitive))
                *why += QStringLiteral(" (the password goes into PostgreSQL's password file, ~/.pgpass or the file "
                                       "PGPASSFILE names, or into PGPASSWORD)");
            return false;
        }
        // Runs on every new connection; a role without CREATE rights can use an up-to-date
        // register but cannot bring it forward.
        const SchemaMigration schema = migrateRegister(db, SqlDialect::Postgres);
        if (!schema.ok) {
            // On a schema problem the connection is closed and serverReady stays false, so the
            // next use connects and checks again.
            db.close();
            trouble = ServerTrouble::Schema;
            if (schema.before > kRegisterSchemaVersion)
                *why = QStringLiteral("its register has schema version %1, newer than this tool's %2: update the tool")
                           .arg(schema.before)
                           .arg(kRegisterSchemaVersion);
            else
                *why = QStringLiteral("its register has schema version %1 and this tool needs %2, which the role "
                                      "could not make (%3): an administrator runs the register's SQL (see the "
                                      "README, \"Device register\")")
                           .arg(schema.before)
                           .arg(kRegisterSchemaVersion)
                           .arg(schema.error);
            return false;
        }
        serverReady = true;
        *fresh = true;
        return true;
    }

    // Closes the connection to the shared register. Its driver goes first,
    // so that its prepared statements go with it instead of being freed on
    // a connection that may be dead.
    void dropServer()
    {
        serverReady = false;
        if (QSqlDatabase::contains(serverName)) {
            {
                QSqlDatabase db = shared();
                db.close();
            }
            QSqlDatabase::removeDatabase(serverName);
        }
        // The kept inserter is dropped too, so the next flush prepares its statements on the new
        // connection.
        serverInserter.reset();
    }

    // Runs `work` on the shared register. A connection kept from before
    // may have died with a restart of the server: then once more on a new
    // one.
    bool onServer(const std::function<bool(QSqlDatabase, QString *)> &work, QString *why)
    {
        // If the first attempt used a kept connection and failed, that connection is dropped and
        // the second attempt reconnects. If the failure came on a fresh connection, it is final
        // and no second attempt is made.
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool fresh = false;
            if (!connectServer(why, &fresh))
                return false;
            if (work(shared(), why))
                return true;
            dropServer();
            // Set after dropServer, so the message says the server answered with an error; a retry
            // resets it when it connects.
            trouble = ServerTrouble::Failed;
            if (fresh)
                return false;
        }
        return false;
    }

    QString unreachableText(const QString &why) const
    {
        switch (trouble) {
        case ServerTrouble::Schema:
            return QStringLiteral("The shared register %1 cannot be used: %2.").arg(server->describe(), why);
        case ServerTrouble::Failed:
            return QStringLiteral("The shared register %1 answered with an error: %2.").arg(server->describe(), why);
        case ServerTrouble::Unreachable:
            break;
        }
        return QStringLiteral("The shared register %1 could not be reached: %2.").arg(server->describe(), why);
    }

    QString pendingText(int pending) const
    {
        return QStringLiteral("%1 in \"%2\" and %3 sent %4.")
            .arg(recordsWaitText(pending), QDir::toNativeSeparators(path),
                 pending == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                 trouble == ServerTrouble::Unreachable ? QStringLiteral("when it is back")
                                                       : QStringLiteral("with the next attempt that succeeds"));
    }

    // The records matching `condition` in the station's file and on the
    // shared register, merged by id, read and checked.
    LookupResult lookup(const QString &condition, const QVariant &value)
    {
        LookupResult result;
        if (!opened) {
            result.error = QStringLiteral("The register is not open.");
            return result;
        }
        QList<StoredRecord> rows;
        QString error;
        // A failure of the station's file fails the whole lookup, while a failure of the server
        // only adds a warning.
        if (!selectStored(local(), condition, value, &rows, &error)) {
            result.error = QStringLiteral("The register file \"%1\" could not be read: %2.")
                               .arg(QDir::toNativeSeparators(path), error);
            return result;
        }
        QStringList warnings;
        if (server) {
            QList<StoredRecord> shared;
            if (onServer(
                    [&](QSqlDatabase db, QString *why) { return selectStored(db, condition, value, &shared, why); },
                    &error))
                rows += shared;
            else
                warnings << unreachableText(error) + QStringLiteral(" Only this station's records are shown.");
        }
        // Local rows come before the server's, so a record held in both places keeps its local
        // copy and is counted once.
        QHash<QString, bool> seen;
        int unreadable = 0;
        QString firstProblem;
        for (const StoredRecord &row : rows) {
            const QString id = row.values.value(0).value_or(QString());
            if (seen.contains(id))
                continue;
            seen.insert(id, true);
            const RecordRead read = recordFromStored(row);
            if (!read.record) {
                // Every unreadable row is counted, but only the first one's problem is reported.
                // The id is cut to 40 characters, since a database file is outside input.
                if (unreadable++ == 0)
                    firstProblem = QStringLiteral("%1 (record %2)").arg(read.error, id.left(40));
                continue;
            }
            result.records.append(*read.record);
        }
        if (unreadable > 0)
            warnings
                << QStringLiteral("%1 of the records found could not be read: %2.").arg(unreadable).arg(firstProblem);
        // Sorted by time, then by the id text, across both sources, because the merged rows arrive
        // as two sorted runs.
        std::sort(result.records.begin(), result.records.end(), [](const RegisterRecord &a, const RegisterRecord &b) {
            if (a.time != b.time)
                return a.time < b.time;
            return a.id.toString(QUuid::WithoutBraces) < b.id.toString(QUuid::WithoutBraces);
        });
        // The warnings are joined with spaces; the text is empty when there are none.
        result.warning = warnings.join(u' ');
        return result;
    }
};

RegisterStore::RegisterStore() : d(std::make_unique<Impl>()) {}

RegisterStore::~RegisterStore()
{
    // Removes both named connections, so their names can be used again.
    close();
}

QString RegisterStore::defaultLocalPath()
{
    // The register file lies in the platform's per-application data folder.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("register.sqlite"));
}

QString RegisterStore::defaultStationName()
{
    return QSysInfo::machineHostName();
}

bool RegisterStore::open(const QString &localPath, const std::optional<ServerConnection> &server, QString *error)
{
    // Closing first lets a second open() replace the first. On failure, close() again removes the
    // half-made local connection; path and server are set only on success.
    close();
    const QString problem = openLocalFile(localPath);
    if (!problem.isEmpty()) {
        close();
        if (error)
            *error = problem;
        return false;
    }
    d->path = QFileInfo(localPath).absoluteFilePath();
    d->server = server;
    d->opened = true;
    return true;
}

// Returns a message for the user when the file cannot be used, and an empty text when it can.
QString RegisterStore::openLocalFile(const QString &localPath)
{
    const QString shown = QDir::toNativeSeparators(localPath);
    const QFileInfo file(localPath);
    // An empty path is refused here. mkpath also succeeds when the folder already exists.
    if (localPath.isEmpty() || !QDir().mkpath(file.absolutePath()))
        return QStringLiteral("The folder of the register file \"%1\" could not be made: check that you may write "
                              "there, or give another file.")
            .arg(shown);
    // close() has already removed any earlier connection under this name.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->localName);
    if (!db.isValid())
        return QStringLiteral("Qt's SQLite driver (QSQLITE) is not installed, so the register cannot be kept: install "
                              "libqt6sql6-sqlite.");
    db.setDatabaseName(file.absoluteFilePath());
    // Other processes of this station may write at the same time.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=20000"));
    if (!db.open())
        return QStringLiteral("The register file \"%1\" could not be opened: %2. Check that you may write to it and "
                              "its folder.")
            .arg(shown, storeErrorText(db.lastError()));
    QString why;
    // A committed record survives a crash of the PC: the log is synced at each commit.
    for (const char *pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"})
        if (!executeText(db, QLatin1String(pragma), &why))
            return QStringLiteral("The register file \"%1\" could not be prepared (%2): %3. Check that it is a "
                                  "register file and you may write to it.")
                .arg(shown, QLatin1String(pragma), why);
    // The file is brought to this tool's schema version on every open.
    const SchemaMigration schema = migrateRegister(db, SqlDialect::Sqlite);
    if (schema.ok)
        return {};
    // A file from a newer tool is refused without being changed, since migrateRegister never goes
    // back.
    if (schema.before > kRegisterSchemaVersion)
        return QStringLiteral("The register file \"%1\" was written by a newer version of the tool (schema version "
                              "%2, this tool knows %3): update the tool, or give another file.")
            .arg(shown)
            .arg(schema.before)
            .arg(kRegisterSchemaVersion);
    return QStringLiteral("The register file \"%1\" could not be brought to schema version %2: %3. Check that it is a "
                          "register file and you may write to it.")
        .arg(shown)
        .arg(kRegisterSchemaVersion)
        .arg(schema.error);
}

void RegisterStore::close()
{
    // The server goes first so that its prepared inserts are released before anything else. The
    // contains check makes a second close() do nothing.
    d->dropServer();
    if (QSqlDatabase::contains(d->localName)) {
        {
            QSqlDatabase db = d->local();
            db.close();
        }
        QSqlDatabase::removeDatabase(d->localName);
    }
    d->opened = false;
    d->serverReady = false;
    d->server.reset();
}

bool RegisterStore::isOpen() const
{
    return d->opened;
}

QString RegisterStore::localPath() const
{
    return d->path;
}

std::optional<ServerConnection> RegisterStore::server() const
{
    return d->server;
}

// The record is taken by value so that its id and time can be filled in here; the result returns
// the record as stored.
AppendResult RegisterStore::append(RegisterRecord record)
{
    AppendResult result;
    if (!d->opened) {
        result.error = QStringLiteral("The register is not open: the record was not stored.");
        return result;
    }
    if (record.id.isNull())
        record.id = QUuid::createUuid();
    // Kept to the millisecond, as stored.
    const QDateTime time = record.time.isValid() ? record.time : QDateTime::currentDateTimeUtc();
    // Truncated to whole milliseconds in UTC, the precision of the stored time text, so the
    // returned record equals the one read back later; 12:00:00.1234 becomes 12:00:00.123.
    record.time = QDateTime::fromMSecsSinceEpoch(time.toMSecsSinceEpoch(), Qt::UTC);
    if (const QString problem = recordProblem(record); !problem.isEmpty()) {
        result.error = QStringLiteral("The register record was not stored. ") + problem;
        return result;
    }
    const StoredRecord stored = storedRecord(record);
    const bool shared = d->server.has_value();
    QString error;
    // The record, its groups and its outbox entry are written in one local transaction, so none of
    // them is stored without the others.
    const bool committed = d->localTransaction(
        [&](QSqlDatabase db, QString *why) {
            // The local inserter has no ON CONFLICT, so an id that is already stored fails the
            // insert through the primary key instead of being skipped.
            if (!registerstore::StoredInserter(db, false).insert(stored, nullptr, why))
                return false;
            if (!shared)
                return true;
            QSqlQuery outbox(db);
            outbox.prepare(QStringLiteral("INSERT INTO outbox (record_id) VALUES (?)"));
            outbox.addBindValue(boundText(stored.values.value(0)));
            return execute(outbox, why);
        },
        &error);
    // If anything failed, the rollback has left the file without the record, so the user is told
    // to repeat the action.
    if (!committed) {
        result.error = QStringLiteral("The register record could not be stored in \"%1\": %2. Check that you may "
                                      "write to the file and the disk has room, then repeat the action.")
                           .arg(QDir::toNativeSeparators(d->path), error);
        return result;
    }
    result.stored = true;
    result.record = record;
    // Sent at once. A failure here is only a warning, because the record is already kept in the
    // outbox for a later flush().
    if (shared) {
        const FlushResult flushed = flush();
        result.pending = flushed.pending;
        if (!flushed.ok)
            result.warning = QStringLiteral("The record is stored in this station's file. ") + flushed.error;
    }
    return result;
}

int RegisterStore::pendingCount() const
{
    // -1 means the count could not be taken, either because the register is closed or because the
    // query failed.
    if (!d->opened)
        return -1;
    QSqlQuery query(d->local());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM outbox")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

FlushResult RegisterStore::flush()
{
    FlushResult result;
    if (!d->opened) {
        result.ok = false;
        result.error = QStringLiteral("The register is not open.");
        return result;
    }
    // With no server configured, the default result is returned and the outbox is not read.
    if (!d->server)
        return result;
    const QString file = QDir::toNativeSeparators(d->path);
    // The outbox is sent in seq order, in batches of at most kFlushBatch.
    while (true) {
        QString error;
        QStringList ids;
        QList<StoredRecord> batch;
        {
            QSqlQuery outbox(d->local());
            outbox.setForwardOnly(true);
            if (!outbox.exec(QStringLiteral("SELECT record_id FROM outbox ORDER BY seq LIMIT %1").arg(kFlushBatch))) {
                result.ok = false;
                result.pending = pendingCount();
                result.error = QStringLiteral("The outbox of the register file \"%1\" could not be read: %2.")
                                   .arg(file, storeErrorText(outbox.lastError()));
                return result;
            }
            while (outbox.next())
                ids << outbox.value(0).toString();
        }
        if (ids.isEmpty())
            break;
        // Each waiting record is read back from the file by its id.
        for (const QString &id : std::as_const(ids)) {
            QList<StoredRecord> found;
            // A count other than one means the outbox names a record the file does not hold; the
            // flush stops there.
            if (!selectStored(d->local(), QStringLiteral("r.id = ?"), boundText(id), &found, &error)
                || found.size() != 1) {
                result.ok = false;
                result.pending = pendingCount();
                result.error = QStringLiteral("The record %1 waiting in \"%2\" could not be read: %3.")
                                   .arg(id.left(40), file, error.isEmpty() ? QStringLiteral("it is missing") : error);
                return result;
            }
            batch += found;
        }
        // One transaction of the server for the batch: ON CONFLICT keeps
        // a record the server already holds (sent before, its outbox
        // entry not yet gone) once.
        const bool sent = d->onServer(
            [&](QSqlDatabase db, QString *why) {
                // The whole batch goes in one server transaction, so the server takes either all
                // of its records or none.
                if (!db.transaction()) {
                    *why = storeErrorText(db.lastError());
                    return false;
                }
                // The inserter is created once per server connection and dropped by dropServer, so
                // its statements always belong to the current connection.
                if (!d->serverInserter)
                    d->serverInserter = std::make_unique<registerstore::StoredInserter>(db, true);
                for (const StoredRecord &stored : std::as_const(batch)) {
                    if (!d->serverInserter->insert(stored, nullptr, why)) {
                        db.rollback();
                        return false;
                    }
                }
                if (!db.commit()) {
                    *why = storeErrorText(db.lastError());
                    db.rollback();
                    return false;
                }
                return true;
            },
            &error);
        if (!sent) {
            result.ok = false;
            result.pending = pendingCount();
            result.error = d->unreachableText(error) + u' ' + d->pendingText(result.pending);
            return result;
        }
        // The outbox entries are deleted only after the server has committed, so a crash in
        // between leaves records to be sent again, never lost.
        const bool cleared = d->localTransaction(
            [&](QSqlDatabase db, QString *why) {
                QSqlQuery done(db);
                done.prepare(QStringLiteral("DELETE FROM outbox WHERE record_id = ?"));
                for (const QString &id : std::as_const(ids)) {
                    done.bindValue(0, boundText(id));
                    if (!execute(done, why))
                        return false;
                }
                return true;
            },
            &error);
        if (!cleared) {
            // The server has the records; they go again, and it keeps them once.
            result.ok = false;
            result.pending = pendingCount();
            result.error = QStringLiteral("The records sent to the shared register could not be taken out of the "
                                          "outbox of \"%1\": %2. They are sent again with the next attempt.")
                               .arg(file, error);
            return result;
        }
        // Counts the records the server confirmed, including any it already held.
        result.sent += int(ids.size());
        // A short batch means the outbox was empty at the time it was read; a full batch loops for
        // more.
        if (ids.size() < kFlushBatch)
            break;
    }
    // Counted again because another process may have appended records while this one was sending;
    // pending above zero makes ok false.
    result.pending = pendingCount();
    result.ok = result.pending == 0;
    if (!result.ok)
        result.error = QStringLiteral("%1 in \"%2\": they were added while sending and go with the next attempt.")
                           .arg(recordsWaitText(result.pending), file);
    return result;
}

GuardResult RegisterStore::otherHolder(const QString &mmsi, const QString &unitId,
                                       const std::optional<QString> &serialNumber)
{
    // A server that cannot be reached only adds a warning, and sharedChecked then stays false.
    GuardResult result;
    if (!d->opened) {
        result.error = QStringLiteral("The register is not open: the MMSI could not be checked.");
        return result;
    }
    QList<MmsiHolder> holders;
    QString error;
    if (!selectHolders(d->local(), mmsi, &holders, &error)) {
        result.error = QStringLiteral("The register file \"%1\" could not be read: %2. The MMSI could not be checked.")
                           .arg(QDir::toNativeSeparators(d->path), error);
        return result;
    }
    if (d->server) {
        QList<MmsiHolder> shared;
        if (d->onServer([&](QSqlDatabase db, QString *why) { return selectHolders(db, mmsi, &shared, why); }, &error)) {
            holders += shared;
            result.sharedChecked = true;
        } else {
            result.warning = d->unreachableText(error)
                           + QStringLiteral(" Only this station's records were checked for MMSI %1.").arg(mmsi);
        }
    }
    // The holders from the file and the server are passed on together, with any duplicates.
    result.holder = latestOtherHolder(holders, unitId, serialNumber);
    return result;
}

ReserveResult RegisterStore::reserve(const QStringList &candidates, const QString &station, const QString &port)
{
    ReserveResult result;
    if (!d->opened) {
        result.error = QStringLiteral("The register is not open: no MMSI was reserved.");
        return result;
    }
    if (candidates.isEmpty()) {
        result.error = QStringLiteral("The list of MMSIs is empty: give the MMSIs to hand out.");
        return result;
    }
    // Exactly nine ASCII digits, which also lets candidateListText write the list without quoting.
    static const QRegularExpression nineDigits(QStringLiteral("^[0-9]{9}$"));
    for (const QString &mmsi : candidates)
        if (!nineDigits.match(mmsi).hasMatch()) {
            result.error =
                QStringLiteral("\"%1\" in the list of MMSIs is not an MMSI of nine digits: correct the list.")
                    .arg(mmsi.left(40));
            return result;
        }
    if (station.trimmed().isEmpty() || port.trimmed().isEmpty()) {
        result.error = QStringLiteral("The reservation names no station or no port: give both.");
        return result;
    }
    Reservation request;
    // The time is truncated to milliseconds in UTC, like append() does for a record.
    request.time = QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch(), Qt::UTC);
    request.station = station;
    request.port = port;
    std::optional<Reservation> reserved;
    QString error;
    if (d->server) {
        // An MMSI handed out must be checked against every record: none of
        // this station's may still wait.
        const FlushResult flushed = flush();
        if (flushed.pending != 0) {
            result.error =
                QStringLiteral("No MMSI was reserved: %1 to be sent to the shared register %2, and an MMSI "
                               "is handed out only when the shared register holds every record it must "
                               "be checked against. %3")
                    .arg(flushed.pending < 0 ? QStringLiteral("records may wait") : recordsWaitText(flushed.pending),
                         d->server->describe(), flushed.error);
            return result;
        }
        // With a server, the reservation is made only there; the file's own reservations table is
        // not written.
        const bool done = d->onServer(
            [&](QSqlDatabase db, QString *why) {
                return reserveIn(db, SqlDialect::Postgres, candidates, request, &reserved, why);
            },
            &error);
        if (!done) {
            result.error = d->unreachableText(error)
                         + QStringLiteral(" No MMSI was reserved: reserve again when it "
                                          "is back.");
            return result;
        }
    } else if (!reserveIn(d->local(), SqlDialect::Sqlite, candidates, request, &reserved, &error)) {
        result.error = QStringLiteral("No MMSI was reserved: the register file \"%1\" failed: %2.")
                           .arg(QDir::toNativeSeparators(d->path), error);
        return result;
    }
    // Success with no reservation means that every candidate is reserved or held by a record.
    if (!reserved) {
        result.error = QStringLiteral("None of the %1 MMSIs of the list is free: each is reserved or held by a unit in "
                                      "the register. Add MMSIs to the list.")
                           .arg(candidates.size());
        return result;
    }
    result.reservation = reserved;
    return result;
}

LookupResult RegisterStore::byMmsi(const QString &mmsi)
{
    return d->lookup(QStringLiteral("r.mmsi = ?"), boundText(mmsi));
}

LookupResult RegisterStore::byUnitId(const QString &unitId)
{
    return d->lookup(QStringLiteral("r.unit_id = ?"), boundText(unitId));
}

LookupResult RegisterStore::since(const QDateTime &from)
{
    // Compares texts. recordTimeText gives `from` the same UTC form as the stored times, whose
    // texts sort as the times do.
    return d->lookup(QStringLiteral("r.recorded_at >= ?"), boundText(recordTimeText(from)));
}

ServerEncryption RegisterStore::serverEncryption()
{
    ServerEncryption result;
    // Needs an open register with a server configured.
    if (!d->opened || !d->server) {
        result.error = QStringLiteral("No shared register is configured.");
        return result;
    }
    QString error;
    // A connection with no pg_stat_ssl row, or a query that fails, counts as not reached.
    result.reached = d->onServer(
        [&](QSqlDatabase db, QString *why) {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("SELECT ssl, version, cipher FROM pg_stat_ssl WHERE pid = pg_backend_pid()"))
                || !query.next()) {
                *why = storeErrorText(query.lastError());
                return false;
            }
            result.encrypted = query.value(0).toBool();
            result.protocol = query.value(1).toString();
            result.cipher = query.value(2).toString();
            return true;
        },
        &error);
    if (!result.reached)
        result.error = d->unreachableText(error);
    return result;
}
