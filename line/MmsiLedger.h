#pragma once

#include "line/MmsiLedgerFile.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The device an MMSI goes to.
struct LineDevice
{
    QString port;   // as the tool names it
    QString unitId; // as read out
    QString serial; // empty until the device was identified
};

// What the ledger's events say of each MMSI: the last event of an MMSI
// decides. An MMSI is used once it was sent, until a person releases it.
class MmsiLedgerState
{
public:
    explicit MmsiLedgerState(const QList<MmsiLedgerEvent> &events = {});

    // The last event of `mmsi`, if it has any.
    std::optional<MmsiLedgerEvent> last(const QString &mmsi) const;
    // Sent, assigned or not confirmed: never handed out again by the tool.
    bool used(const QString &mmsi) const;
    // For a person to decide: sent with no outcome recorded (the run was
    // cut off) or not confirmed by the device. Their last events, in ledger
    // order.
    QList<MmsiLedgerEvent> undecided() const;
    // The MMSI last assigned to the device with `unitId`, if any (none for
    // a device without a unit ID, "000000000").
    std::optional<QString> assignedTo(const QString &unitId) const;

private:
    QList<MmsiLedgerEvent> m_last;  // one per MMSI, in the order of its last event
    QHash<QString, qsizetype> m_of; // MMSI -> its place in m_last
};

// Hands out the MMSIs of a list, each once, and keeps which MMSI went to
// which device in the ledger beside the list ("<list>.ledger", see
// MmsiLedgerFile.h). Every event is on the disk before the call that
// records it returns: an MMSI is recorded as sent before it goes to the
// device, so that neither a crash nor a loss of power lets the tool hand it
// out twice. Several ledgers on the same list, in this process or others,
// take turns through a lock file ("<list>.ledger.lock") around each
// reading and writing of the ledger, so they never hand out one MMSI twice.
class MmsiLedger
{
public:
    // The ledger of the list file `listPath`.
    static QString ledgerPath(const QString &listPath);

    // `mmsis`: the list as read (mmsilist::load). `clock` gives the time of
    // each event (UTC; the system clock when empty).
    MmsiLedger(const QString &listPath, const QStringList &mmsis, std::function<QDateTime()> clock = {});

    QString path() const { return m_path; }
    // How long to wait for another program's turn before giving up.
    void setLockTimeoutMs(int ms) { m_lockTimeoutMs = ms; }
    // Called in each turn of reserve() after the ledger was read and before
    // the MMSI is recorded (the tests widen the turn with it).
    void setTurnHook(std::function<void()> hook) { m_turnHook = std::move(hook); }

    struct Reserved
    {
        std::optional<QString> mmsi; // the MMSI to send
        QString error;               // otherwise: none left, or the ledger cannot be read or written
    };
    // The first MMSI of the list that is not used, recorded as sent to
    // `device`. Send it only when it came.
    Reserved reserve(const LineDevice &device);

    // The read-back after `mmsi` was sent to `device`: "assigned" when the
    // device reported it, otherwise "not confirmed" with `reason`. Refused
    // when the ledger's last event of `mmsi` is not its sending to that port.
    bool recordOutcome(const QString &mmsi, const LineDevice &device, bool confirmed, const QString &reason,
                       QString *error);

    // What a person decided about an undecided MMSI: the device holds it
    // (assigned), or it does not and the MMSI may be handed out again
    // (released). `note` says who decided and why.
    enum class Decision { Assigned, Released };
    bool decide(const QString &mmsi, Decision decision, const QString &note, QString *error);

    // The ledger as it is on the disk; nothing, with a message that names
    // the ledger and the line, when it cannot be read.
    std::optional<MmsiLedgerState> state(QString *error) const;
    // The MMSIs for a person to decide (MmsiLedgerState::undecided).
    std::optional<QList<MmsiLedgerEvent>> undecided(QString *error) const;
    // How many MMSIs of the list are not used.
    std::optional<int> freeCount(QString *error) const;

private:
    struct Read
    {
        mmsiledgerfile::TLedgerRead file;
        MmsiLedgerState state;
    };
    std::optional<Read> readLedger(QString *error) const;
    // Appends one event while the caller holds the lock.
    bool append(const Read &read, const MmsiLedgerEvent &event, QString *error);
    QString lockPath() const { return m_path + QStringLiteral(".lock"); }

    QString m_path;
    QStringList m_mmsis;
    std::function<QDateTime()> m_clock;
    int m_lockTimeoutMs = 10000;
    std::function<void()> m_turnHook;
};
