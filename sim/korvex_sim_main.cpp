// korvex-sim: the simulated Korvex device on a pseudo-terminal, linked into
// the virtual ports folder so that the tool lists it as a serial port.

#include "sim/PtyDevice.h"
#include "sim/SimOptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The signal pipe: onSignal writes to index 1 and the event loop reads index 0 through a
// QSocketNotifier; both stay -1 until pipe2 succeeds.
int g_signalPipe[2] = {-1, -1};

// Does nothing but write one byte, since write may be called from a signal handler; a full
// non-blocking pipe already has a wake-up pending, so the result is ignored.
extern "C" void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

QString timeStamp(qint64 us)
{
    // Seconds padded to six columns, then milliseconds to three digits: 12345678 us gives "
    // 12.345".
    return QStringLiteral("%1.%2")
        .arg(us / 1'000'000, 6, 10, QLatin1Char(' '))
        .arg((us / 1000) % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvex-sim"));

    QString error;
    bool help = false;
    const auto options = parseSimOptions(app.arguments().mid(1), &error, &help);
    if (!options) {
        std::fprintf(help ? stdout : stderr, "%s\n", qPrintable(error));
        // --help prints to stdout and exits 0; other option errors go to stderr with exit code 2.
        return help ? 0 : 2;
    }

    // SIGINT and SIGTERM end the event loop through a pipe, so the link is
    // removed by the ordinary shutdown.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("pipe2");
        return 1;
    }
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] {
        char c = 0;
        // Reads until the non-blocking pipe is empty, so several signals end in one quit.
        while (::read(g_signalPipe[0], &c, 1) > 0) {}
        QCoreApplication::quit();
    });
    struct sigaction sa
    {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART restarts system calls the signal interrupts instead of failing them with EINTR;
    // SIGHUP is handled the same way.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);

    // A device's state file holds its identity: the options name a new one's.
    if (options->setsIdentity() && !options->stateFile.isEmpty() && QFileInfo::exists(options->stateFile))
        std::fprintf(stderr,
                     "korvex-sim: %s holds the device's state, its identity included, which it keeps: --unit-id, "
                     "--mmsi, --serial and --sw-version set a new device's only\n",
                     qPrintable(options->stateFile));

    PtyDevice pty(*options);
    if (!pty.start()) {
        std::fprintf(stderr, "korvex-sim: %s\n", qPrintable(pty.errorString()));
        return 1;
    }
    if (options->log) {
        pty.device().setLogHandler([](const SimLogEntry &e) {
            const bool in = e.direction == SimLogEntry::Direction::Received;
            if (e.text.isEmpty()) { // why the line above was not carried out
                std::fprintf(stdout, "%s      (%s)\n", qPrintable(timeStamp(e.timeUs)), qPrintable(e.note));
                std::fflush(stdout);
                return;
            }
            QString line = timeStamp(e.timeUs) + (in ? QStringLiteral(" <-- ") : QStringLiteral(" --> ")) + e.text;
            if (!e.note.isEmpty())
                line += QStringLiteral("   (") + e.note + QLatin1Char(')');
            std::fprintf(stdout, "%s\n", qPrintable(line));
            std::fflush(stdout);
        });
    }
    // publish returns the link's path, or an empty string when the link could not be made.
    const QString link = pty.publish(options->name);
    if (link.isEmpty()) {
        std::fprintf(stderr, "korvex-sim: cannot link %s into %s\n", qPrintable(pty.slavePath()),
                     qPrintable(virtualports::folder()));
        return 1;
    }
    // Only the slave path goes to stdout, so a caller can read it as the first line; the link
    // mapping goes to stderr.
    std::fprintf(stdout, "%s\n", qPrintable(pty.slavePath()));
    std::fflush(stdout);
    std::fprintf(stderr, "korvex-sim: %s -> %s\n", qPrintable(link), qPrintable(pty.slavePath()));

    const int rc = app.exec();
    // Runs after the event loop ends, which is why the signals quit the loop instead of exiting in
    // the handler.
    pty.unpublish();
    return rc;
}
