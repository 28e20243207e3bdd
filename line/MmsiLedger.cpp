/*
 * Hands out MMSIs from a list and records each hand-out in an append-only ledger file next to the
 * list. Every changing call takes a lock file, rereads and parses the whole ledger, checks the
 * MMSI's current state and only then appends one event durably. MmsiLedgerState keeps just the
 * last event of each MMSI: reserve() marks one Sent, recordOutcome() turns it into Assigned or
 * NotConfirmed, and decide() settles a Sent or NotConfirmed one as Assigned or Released.
 */
#include "line/MmsiLedger.h"

#include "line/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

// ---- MmsiLedgerState --------------------------------------------------------

MmsiLedgerState::MmsiLedgerState(const QList<MmsiLedgerEvent> &events)
{
    // The last event of each MMSI, in the order of the events.
    QHash<QString, qsizetype> lastAt;
    // A later insert overwrites an earlier one, so each MMSI maps to the index of its last event.
    for (qsizetype i = 0; i < events.size(); ++i)
        lastAt.insert(events.at(i).mmsi, i);
    for (qsizetype i = 0; i < events.size(); ++i) {
        // Earlier events of an MMSI are passed over; e.g. for events A, B, A the kept list is B
        // then A, in the order their last events stand.
        if (lastAt.value(events.at(i).mmsi) != i)
            continue;
        m_of.insert(events.at(i).mmsi, m_last.size());
        m_last.append(events.at(i));
    }
}

std::optional<MmsiLedgerEvent> MmsiLedgerState::last(const QString &mmsi) const
{
    const auto it = m_of.constFind(mmsi);
    if (it == m_of.constEnd())
        return std::nullopt;
    return m_last.at(*it);
}

bool MmsiLedgerState::used(const QString &mmsi) const
{
    const std::optional<MmsiLedgerEvent> e = last(mmsi);
    // Released is the only state that frees an MMSI; Sent, NotConfirmed and Assigned all keep it
    // from reserve().
    return e && e->state != MmsiState::Released;
}

QList<MmsiLedgerEvent> MmsiLedgerState::undecided() const
{
    QList<MmsiLedgerEvent> open;
    for (const MmsiLedgerEvent &e : m_last)
        if (e.state == MmsiState::Sent || e.state == MmsiState::NotConfirmed)
            open.append(e);
    return open;
}

std::optional<QString> MmsiLedgerState::assignedTo(const QString &unitId) const
{
    // A device without a unit ID ("000000000") is not told apart from others.
    if (unitId.isEmpty() || unitId == QLatin1String("000000000"))
        return std::nullopt;
    std::optional<QString> found;
    // The scan does not stop at a match, so when several MMSIs are Assigned to the same unit, the
    // one whose last event stands latest is returned.
    for (const MmsiLedgerEvent &e : m_last)
        if (e.state == MmsiState::Assigned && e.unitId == unitId)
            found = e.mmsi;
    return found;
}

// ---- MmsiLedger ---------------------------------------------------------------

namespace {

// Holds the ledger's lock for as long as it lives.
class LedgerTurn
{
public:
    // tryLock waits up to timeoutMs; the lock is released when the object is destroyed, at the end
    // of the calling method.
    LedgerTurn(const QString &path, int timeoutMs) : m_lock(path) { m_locked = m_lock.tryLock(timeoutMs); }
    bool locked() const { return m_locked; }

    QString failure(const QString &ledger) const
    {
        const QString shown = QDir::toNativeSeparators(ledger);
        // LockFailedError means another process holds the lock, and its program, process ID and
        // host are named when the lock file's info can be read; any other error is reported as the
        // folder not being writable.
        if (m_lock.error() == QLockFile::LockFailedError) {
            qint64 pid = 0;
            QString host, program;
            const QString holder = m_lock.getLockInfo(&pid, &host, &program)
                                     ? QStringLiteral(" (%1, process %2 on %3)").arg(program).arg(pid).arg(host)
                                     : QString();
            return QStringLiteral("The MMSI ledger %1 stays in use by another program%2. Wait until it has handed "
                                  "out its MMSI, or end it, and start again.")
                .arg(shown, holder);
        }
        return QStringLiteral("The MMSI ledger %1 cannot be locked: its folder must be writable (%2).")
            .arg(shown, QDir::toNativeSeparators(m_lock.fileName()));
    }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

} // namespace

QString MmsiLedger::ledgerPath(const QString &listPath)
{
    // E.g. mmsi.txt gives mmsi.txt.ledger.
    return listPath + QStringLiteral(".ledger");
}

MmsiLedger::MmsiLedger(const QString &listPath, const QStringList &mmsis, std::function<QDateTime()> clock)
    : m_path(ledgerPath(listPath)), m_mmsis(mmsis), m_clock(std::move(clock))
{
    // Without a clock the current UTC time is used; a supplied one sets the event times instead.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
}

std::optional<MmsiLedger::Read> MmsiLedger::readLedger(QString *error) const
{
    Read read;
    QFile file(m_path);
    // A missing ledger counts as an empty one: no events, and every listed MMSI free.
    if (!file.exists())
        return read;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The MMSI ledger %1 cannot be read (%2).")
                     .arg(QDir::toNativeSeparators(m_path), file.errorString());
        return std::nullopt;
    }
    read.file = mmsiledgerfile::parse(file.readAll(), QDir::toNativeSeparators(m_path));
    // A ledger that does not parse makes every call that reads it fail, reserve() included, until
    // the file is put right.
    if (read.file.problem) {
        *error = read.file.problem->message();
        return std::nullopt;
    }
    read.state = MmsiLedgerState(read.file.events);
    return read;
}

bool MmsiLedger::append(const Read &read, const MmsiLedgerEvent &event, QString *error)
{
    QByteArray bytes;
    // An empty file first gets the header line, and a last line without a line end gets CR LF;
    // wholeBytes is passed on as keepBytes, so the file is cut to that length before the event is
    // appended.
    if (read.file.wholeBytes == 0)
        bytes = mmsiledgerfile::headerLine();
    else if (read.file.needsLineEnd)
        bytes = "\r\n";
    bytes += mmsiledgerfile::lineOf(event);
    return durablefile::append(m_path, bytes, read.file.wholeBytes, error);
}

MmsiLedger::Reserved MmsiLedger::reserve(const LineDevice &device)
{
    Reserved out;
    // The lock is held across both the read and the append, so two programs cannot both find the
    // same MMSI free and send it.
    LedgerTurn turn(lockPath(), m_lockTimeoutMs);
    if (!turn.locked()) {
        out.error = turn.failure(m_path);
        return out;
    }
    const std::optional<Read> read = readLedger(&out.error);
    if (!read)
        return out;
    // MMSIs are tried in list order, and the first one not used is taken.
    for (const QString &mmsi : m_mmsis) {
        if (read->state.used(mmsi))
            continue;
        // The hook runs with the lock held, just before the event is written.
        if (m_turnHook)
            m_turnHook();
        const MmsiLedgerEvent event{m_clock().toUTC(), MmsiState::Sent, mmsi,     device.port,
                                    device.unitId,     device.serial,   QString()};
        // out.mmsi is set only once the Sent event is on the disk; when the write fails, out.error
        // holds the message and no MMSI is handed out.
        if (append(*read, event, &out.error))
            out.mmsi = mmsi;
        // Returns after the first free MMSI whether or not its write succeeded, without trying the
        // next one.
        return out;
    }
    out.error = QStringLiteral("Every MMSI of the list has been handed out (the ledger %1 records them). Add MMSIs "
                               "to the list, or decide about those not confirmed, and start again.")
                    .arg(QDir::toNativeSeparators(m_path));
    return out;
}

bool MmsiLedger::recordOutcome(const QString &mmsi, const LineDevice &device, bool confirmed, const QString &reason,
                               QString *error)
{
    LedgerTurn turn(lockPath(), m_lockTimeoutMs);
    if (!turn.locked()) {
        *error = turn.failure(m_path);
        return false;
    }
    const std::optional<Read> read = readLedger(error);
    if (!read)
        return false;
    const std::optional<MmsiLedgerEvent> last = read->state.last(mmsi);
    // The outcome is refused unless the MMSI's last event is Sent to this same port; e.g. an MMSI
    // already Assigned, or sent to another port, gives an error and no event.
    if (!last || last->state != MmsiState::Sent || last->port != device.port) {
        *error = QStringLiteral("The MMSI ledger %1 does not record %2 as sent to %3: its outcome is not recorded.")
                     .arg(QDir::toNativeSeparators(m_path), mmsi, device.port);
        return false;
    }
    // A NotConfirmed event keeps the reason as its note, while a confirmed one has an empty note.
    const MmsiLedgerEvent event{m_clock().toUTC(),
                                confirmed ? MmsiState::Assigned : MmsiState::NotConfirmed,
                                mmsi,
                                device.port,
                                device.unitId,
                                device.serial,
                                confirmed ? QString() : reason};
    return append(*read, event, error);
}

bool MmsiLedger::decide(const QString &mmsi, Decision decision, const QString &note, QString *error)
{
    LedgerTurn turn(lockPath(), m_lockTimeoutMs);
    if (!turn.locked()) {
        *error = turn.failure(m_path);
        return false;
    }
    const std::optional<Read> read = readLedger(error);
    if (!read)
        return false;
    const std::optional<MmsiLedgerEvent> last = read->state.last(mmsi);
    if (!last || (last->state != MmsiState::Sent && last->state != MmsiState::NotConfirmed)) {
        *error = QStringLiteral("The MMSI %1 waits for no decision in the ledger %2.")
                     .arg(mmsi, QDir::toNativeSeparators(m_path));
        return false;
    }
    // The decision copies the last event, so port, unit ID and serial stay those of the device it
    // was sent to; only time, state and note change.
    MmsiLedgerEvent event = *last;
    event.time = m_clock().toUTC();
    event.state = decision == Decision::Assigned ? MmsiState::Assigned : MmsiState::Released;
    event.note = note;
    return append(*read, event, error);
}

std::optional<MmsiLedgerState> MmsiLedger::state(QString *error) const
{
    // Read-only calls like this one take no lock.
    const std::optional<Read> read = readLedger(error);
    if (!read)
        return std::nullopt;
    return read->state;
}

std::optional<QList<MmsiLedgerEvent>> MmsiLedger::undecided(QString *error) const
{
    const std::optional<MmsiLedgerState> s = state(error);
    if (!s)
        return std::nullopt;
    return s->undecided();
}

std::optional<int> MmsiLedger::freeCount(QString *error) const
{
    const std::optional<MmsiLedgerState> s = state(error);
    if (!s)
        return std::nullopt;
    int free = 0;
    // Counts the list's entries that are not used, so an MMSI listed twice counts twice while it
    // is free.
    for (const QString &mmsi : m_mmsis)
        free += s->used(mmsi) ? 0 : 1;
    return free;
}
