#pragma once

#include "register/MmsiGuard.h"
#include "register/RegisterRecord.h"
#include "register/ServerConnection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The register of every device the tool touched: a record per action,
// never changed or deleted.
//
// Each station keeps its records in its own SQLite file. Where a shared
// register (PostgreSQL) is configured, every record is also sent there:
// append() commits the record to the station's file first, then sends it on.
// A record the server does not take at once waits in the file's outbox and
// goes with the next flush(); the server keeps each record once, by its id,
// and the outbox entry goes only after the server committed it. The caller
// calls flush() at start and on a timer of its own (append() flushes too),
// and shows pendingCount() where records wait.
//
// A store is used on the thread that opened it. Every call returns at once
// on the station's file; calls that reach the server wait for it, at most
// the connection's connect_timeout for a server that does not answer.

struct AppendResult
{
    bool stored = false;   // committed to the station's file
    RegisterRecord record; // as stored: with its id and its time
    int pending = 0;       // records of the station's file still waiting for the shared register
    QString error;         // not stored: why, and what to do
    QString warning;       // stored, but not yet on the shared register: why, and how many wait
};

struct FlushResult
{
    bool ok = true; // nothing waits any more
    int sent = 0;   // records the shared register committed in this call
    int pending = 0;
    QString error; // why records still wait, how many, and that they are kept
};

struct GuardResult
{
    std::optional<MmsiHolder> holder; // the latest other unit that held the MMSI
    bool sharedChecked = false;       // the shared register answered too
    QString error;                    // nothing could be checked
    QString warning;                  // only this station's records were checked: why
};

struct Reservation
{
    QString mmsi;
    QDateTime time; // UTC
    QString station;
    QString port;
};

struct ReserveResult
{
    std::optional<Reservation> reservation;
    QString error; // none reserved: why, and what to do
};

struct LookupResult
{
    QList<RegisterRecord> records; // in time order (then by id)
    QString error;                 // nothing could be read
    QString warning;               // some sources or records could not be read: which and why
};

struct ServerEncryption
{
    bool reached = false;
    bool encrypted = false;
    QString protocol; // "TLSv1.3"
    QString cipher;
    QString error;
};

class RegisterStore
{
public:
    RegisterStore();
    ~RegisterStore();
    RegisterStore(const RegisterStore &) = delete;
    RegisterStore &operator=(const RegisterStore &) = delete;

    // The station's file in the user's data folder ("register.sqlite").
    static QString defaultLocalPath();
    // The station's name where none is set: the machine's host name.
    static QString defaultStationName();

    // Opens the station's file, making it on first use and bringing an
    // older schema forward. With `server`, records are also sent to the
    // shared register (which need not be reachable now).
    bool open(const QString &localPath, const std::optional<ServerConnection> &server, QString *error);
    void close();
    bool isOpen() const;
    QString localPath() const;
    std::optional<ServerConnection> server() const;

    // Stores `record` in the station's file (a null id gets a new one, an
    // invalid time the current one) and sends it on to the shared register.
    AppendResult append(RegisterRecord record);
    // Records waiting for the shared register; -1 when the file cannot be read.
    int pendingCount() const;
    // Sends the waiting records to the shared register.
    FlushResult flush();

    // The latest record in which another unit than `unitId`/`serialNumber`
    // held `mmsi`: in the station's file and on the shared register.
    GuardResult otherHolder(const QString &mmsi, const QString &unitId, const std::optional<QString> &serialNumber);

    // Reserves the first of `candidates` (nine-digit MMSIs, in order) that
    // is neither reserved nor held by a unit in the register, in one
    // transaction: two stations drawing from one list never get the same.
    // With a shared register, it is reserved there, and refused while
    // records of this station wait to be sent.
    ReserveResult reserve(const QStringList &candidates, const QString &station, const QString &port);

    // The records of one MMSI, of one unit ID, or since a time, in time order.
    LookupResult byMmsi(const QString &mmsi);
    LookupResult byUnitId(const QString &unitId);
    LookupResult since(const QDateTime &from);

    // Whether the connection to the shared register is encrypted.
    ServerEncryption serverEncryption();

private:
    // Opens and brings forward the station's file; the problem, or nothing.
    QString openLocalFile(const QString &localPath);

    struct Impl;
    std::unique_ptr<Impl> d;
};
