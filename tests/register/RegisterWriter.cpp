// A station of the register tests, run as a process of its own so that two
// write or reserve at once:
//   register_writer append FILE STATION COUNT [--server TEXT] [--go FILE] [--mmsi FIRST] [--pause MS]
//                                             [--settle SECONDS]
//   register_writer reserve FILE STATION COUNT --list FILE [--server TEXT] [--go FILE]
// It waits for the file --go names (so that both start together), then
// prints "stored <id>" or "reserved <mmsi>" for each, and with --settle
// retries flush() until nothing waits. Exit status 0 when every action
// succeeded (and, settled, nothing waits).

#include "register/RegisterStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

// Defaults: count 0, MMSIs from 211000000, no pause and no settling. Empty texts mean that option
// was not given.
struct WriterOptions
{
    QString mode;
    QString file;
    QString station;
    int count = 0;
    QString server;
    QString go;
    QString list;
    qint64 firstMmsi = 211000000;
    int pauseMs = 0;
    int settleSeconds = 0;
};

// arguments[0] is the program. Mode, file, station and count are needed, so fewer than five
// arguments fail. Options are then read in pairs, and an unknown key fails. A key left without a
// value at the end is ignored. A count that is not a number becomes 0.
std::optional<WriterOptions> writerOptions(const QStringList &arguments)
{
    if (arguments.size() < 5)
        return std::nullopt;
    WriterOptions o;
    o.mode = arguments[1];
    o.file = arguments[2];
    o.station = arguments[3];
    o.count = arguments[4].toInt();
    for (qsizetype i = 5; i + 1 < arguments.size(); i += 2) {
        const QString &key = arguments[i];
        const QString &value = arguments[i + 1];
        if (key == QLatin1String("--server"))
            o.server = value;
        else if (key == QLatin1String("--go"))
            o.go = value;
        else if (key == QLatin1String("--list"))
            o.list = value;
        else if (key == QLatin1String("--mmsi"))
            o.firstMmsi = value.toLongLong();
        else if (key == QLatin1String("--pause"))
            o.pauseMs = value.toInt();
        else if (key == QLatin1String("--settle"))
            o.settleSeconds = value.toInt();
        else
            return std::nullopt;
    }
    return o;
}

// Flushes after each line, so the parent process sees "ready" and each result as soon as they are
// printed.
void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const auto options = writerOptions(application.arguments());
    // Bad arguments and an unknown mode both end with status 2, before anything is opened.
    if (!options || (options->mode != QLatin1String("append") && options->mode != QLatin1String("reserve"))) {
        std::fprintf(stderr, "usage: register_writer append|reserve FILE STATION COUNT [options]\n");
        return 2;
    }
    // With no --server, no connection is passed to open().
    std::optional<ServerConnection> server;
    if (!options->server.isEmpty()) {
        const ServerConnectionParse parsed = parseServerConnection(options->server);
        if (!parsed.connection) {
            std::fprintf(stderr, "%s\n", qPrintable(parsed.error));
            return 2;
        }
        server = parsed.connection;
    }
    RegisterStore store;
    QString error;
    // A store that cannot be opened ends with status 1 and its error on stderr.
    if (!store.open(options->file, server, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QStringList list;
    // The list file is read as UTF-8, one entry per line, with empty lines dropped. An unreadable
    // list ends with status 2 and no message.
    if (!options->list.isEmpty()) {
        QFile file(options->list);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        list = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // "ready" comes only after the store is open and the list is read. The process then checks
    // every 2 ms for the go file, and without --go it goes on at once.
    say(QStringLiteral("ready"));
    while (!options->go.isEmpty() && !QFile::exists(options->go))
        QThread::msleep(2);

    int failures = 0;
    // A failed action is written to stderr and counted, and the loop goes on with the next one.
    for (int i = 0; i < options->count; ++i) {
        if (options->mode == QLatin1String("append")) {
            RegisterRecord record;
            record.station = options->station;
            // The ports cycle through /dev/ttyUSB0 to 3, and the MMSI is firstMmsi + i. For
            // example, with --mmsi 211000000 the third record (i = 2) gets 211000002 on
            // /dev/ttyUSB2, with unit id "STATION-2".
            record.port = QStringLiteral("/dev/ttyUSB%1").arg(i % 4);
            record.accessLevel = QStringLiteral("administrator");
            record.mmsi = QString::number(options->firstMmsi + i);
            record.unitId = QStringLiteral("%1-%2").arg(options->station).arg(i);
            record.action = RecordAction::Write;
            record.outcome = RecordOutcome::Succeeded;
            record.groups = {{QStringLiteral("MMSI"), GroupState::Confirmed, {}}};
            const AppendResult result = store.append(record);
            if (!result.stored) {
                std::fprintf(stderr, "%s\n", qPrintable(result.error));
                ++failures;
                continue;
            }
            say(QStringLiteral("stored %1").arg(result.record.id.toString(QUuid::WithoutBraces)));
        } else {
            // Each reservation is asked from the whole list.
            const ReserveResult result = store.reserve(list, options->station, QStringLiteral("/dev/ttyUSB0"));
            if (!result.reservation) {
                std::fprintf(stderr, "%s\n", qPrintable(result.error));
                ++failures;
                continue;
            }
            say(QStringLiteral("reserved %1").arg(result.reservation->mmsi));
        }
        if (options->pauseMs > 0)
            QThread::msleep(options->pauseMs);
    }
    if (options->settleSeconds > 0) {
        // Makes at most settleSeconds × 10 tries, so --settle 3 allows 30. It sleeps 100 ms only
        // after a flush that fails, and after a successful flush it checks pendingCount() again
        // right away.
        for (int tries = 0; tries < options->settleSeconds * 10 && store.pendingCount() != 0; ++tries) {
            if (!store.flush().ok)
                QThread::msleep(100);
        }
        // Records still waiting after the tries count as one more failure.
        if (store.pendingCount() != 0) {
            std::fprintf(stderr, "%d records still wait\n", store.pendingCount());
            ++failures;
        }
    }
    // "done" is printed even when actions failed. Only the exit status tells whether they failed.
    say(QStringLiteral("done"));
    return failures == 0 ? 0 : 1;
}
