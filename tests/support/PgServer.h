/*
 * Runs a private PostgreSQL cluster for one test. The first start() calls make(), which finds the
 * newest installed server, picks the user to run as and a free loopback port, makes a certificate
 * with openssl, runs initdb and writes the cluster's settings. start() then launches postgres
 * through setpriv and polls the pid file until it reports ready. initdb, postgres and psql all run
 * under the same setpriv user switch, so the cluster's files have one owner. Failures return false
 * or nothing and leave their reason in error().
 */
#pragma once

// A PostgreSQL server of the test's own: a cluster in a temporary folder,
// on a free port of 127.0.0.1 and a socket in that folder, with TLS on (a
// throwaway self-signed certificate), beside any cluster of the system's,
// which it never touches. PostgreSQL refuses to run as root: as root (CI),
// the cluster belongs to "nobody" and its programs run as that user; as
// anyone else, as themselves. The server dies with the test process even
// when the test crashes (the parent-death signal of setpriv).
//
//   PgServer pg;
//   QVERIFY2(pg.start(), qPrintable(pg.error()));
//   pg.createRole("station", "secret"); pg.createDatabase("register");
//   ... pg.connectionText("station", "register") ... pg.restart();

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

class PgServer
{
public:
    // Only the temporary folder is made here; the cluster waits for the first start().
    PgServer() = default;
    // The data goes with the folder: an immediate shutdown, no checkpoint.
    ~PgServer()
    {
        // SIGQUIT is postgres's immediate shutdown; waiting for it means the server has ended
        // before m_folder, destroyed after this body, removes its files.
        if (isRunning()) {
            ::kill(pid_t(m_server->processId()), SIGQUIT);
            m_server->waitForFinished(30000);
        }
    }
    // One object owns one cluster and its server process, so copies are refused.
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // The newest installed server's programs: /usr/lib/postgresql/<version>/bin.
    static QString binFolder()
    {
        const QDir root(QStringLiteral("/usr/lib/postgresql"));
        // Only numeric folder names count. With 14 and 16 both holding initdb and postgres, the 16
        // folder wins; a non-numeric name, or a folder lacking either program, is skipped. If none
        // is found the result is empty.
        int best = -1;
        QString folder;
        for (const QString &version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const int v = version.toInt(&number);
            const QString bin = root.filePath(version + QStringLiteral("/bin"));
            if (number && v > best && QFile::exists(bin + QStringLiteral("/initdb"))
                && QFile::exists(bin + QStringLiteral("/postgres"))) {
                best = v;
                folder = bin;
            }
        }
        return folder;
    }

    // Makes the cluster on the first start, then starts the server and
    // waits until it takes connections.
    bool start()
    {
        // A start while running does nothing; after stop() the cluster already made is reused, so
        // restart() keeps the data and the port.
        if (isRunning())
            return true;
        if (!m_made && !make())
            return false;
        m_server = std::make_unique<QProcess>();
        // Output and errors are merged and appended to server.log, so logTail() shows both and the
        // log of an earlier run is kept.
        m_server->setProcessChannelMode(QProcess::MergedChannels);
        m_server->setStandardInputFile(QProcess::nullDevice());
        m_server->setStandardOutputFile(path(QStringLiteral("server.log")), QIODevice::Append);
        // QUIT as the parent-death signal: if the test process dies, postgres gets SIGQUIT, an
        // immediate shutdown.
        QStringList arguments = asServerUser(QStringLiteral("QUIT"));
        arguments << m_bin + QStringLiteral("/postgres") << QStringLiteral("-D") << path(QStringLiteral("data"));
        // setpriv replaces itself with the program it runs, so the process id that stop() and the
        // destructor signal is the server's own.
        m_server->start(QStringLiteral("setpriv"), arguments);
        if (!m_server->waitForStarted(10000))
            return fail(QStringLiteral("setpriv did not start: ") + m_server->errorString());
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            // A server that exits during startup, for example over its settings or a taken port,
            // is reported at once with the log's tail instead of after the full minute.
            if (m_server->state() == QProcess::NotRunning || m_server->waitForFinished(0))
                return fail(QStringLiteral("the server ended at start:\n") + logTail());
            QFile pid(path(QStringLiteral("data/postmaster.pid")));
            // Line 8 of the pid file is the server's state; "ready" once it takes connections.
            if (pid.open(QIODevice::ReadOnly)) {
                const QList<QByteArray> lines = pid.readAll().split('\n');
                // A pid file that does not yet have its eighth line counts as not ready.
                if (lines.size() > 7 && lines[7].trimmed() == "ready")
                    return true;
            }
            // Polls every 20 ms for up to 60 s.
            QThread::msleep(20);
        }
        return fail(QStringLiteral("the server was not ready within 60 s:\n") + logTail());
    }

    // Fast shutdown: sessions end, committed data is kept.
    bool stop()
    {
        // Never started, or already stopped: nothing to do.
        if (!m_server)
            return true;
        if (m_server->state() != QProcess::NotRunning) {
            ::kill(pid_t(m_server->processId()), SIGINT);
            if (!m_server->waitForFinished(60000)) {
                m_server->kill();
                m_server->waitForFinished(5000);
                m_server.reset();
                return fail(QStringLiteral("the server did not stop within 60 s"));
            }
        }
        m_server.reset();
        return true;
    }

    // Stopped and started again on the same port, its data kept.
    bool restart() { return stop() && start(); }

    // A server that has exited on its own counts as not running, so start() launches it again.
    bool isRunning() const { return m_server && m_server->state() != QProcess::NotRunning; }

    // SQL as the superuser over the socket; psql's unaligned output, or
    // nothing (the reason in error()).
    std::optional<QString> sql(const QString &statements, const QString &database = QStringLiteral("postgres"))
    {
        // The superuser over the Unix socket is trusted by pg_hba, so no password is needed. The
        // unaligned, tuples-only output is trimmed, so sql("SELECT 1") gives "1".
        return psql(database, {QStringLiteral("-c"), statements});
    }

    // A script file's SQL, stopping at its first error.
    bool runScript(const QString &script, const QString &database)
    {
        // Each script gets a new numbered file, script-1.sql, script-2.sql and so on, which stays
        // in the folder.
        const QString file = path(QStringLiteral("script-%1.sql").arg(++m_scripts));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(script.toUtf8()) < 0)
            return fail(QStringLiteral("cannot write ") + file);
        out.close();
        // Others may read it because, when the test runs as root, psql runs as nobody, who does
        // not own the file.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        return psql(database, {QStringLiteral("-f"), file}).has_value();
    }

    bool createRole(const QString &role, const QString &password)
    {
        // True only means psql exited with 0; the output is dropped.
        return sql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password)).has_value();
    }

    bool createDatabase(const QString &database, const QString &owner = QStringLiteral("postgres"))
    {
        // The owner defaults to the superuser; any other owner must already exist as a role.
        return sql(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(database, owner)).has_value();
    }

    // A password file (PGPASSFILE) holding the roles' passwords for this server.
    QString writePassFile(const QList<QPair<QString, QString>> &rolePasswords)
    {
        const QString file = path(QStringLiteral("pgpass"));
        QByteArray lines;
        for (const auto &[role, password] : rolePasswords)
            lines += QStringLiteral("%1:%2:*:%3:%4\n").arg(host()).arg(m_port).arg(role, password).toUtf8();
        QFile out(file);
        // A file that cannot be opened, or a short write, gives an empty path.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(lines) != lines.size())
            return {};
        // libpq ignores a password file that others may read.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return file;
    }

    QString connectionText(const QString &user, const QString &database,
                           const QString &more = QStringLiteral("sslmode=require")) const
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 %5").arg(host()).arg(m_port).arg(database, user, more);
    }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString error() const { return m_error; }

private:
    bool make()
    {
        m_bin = binFolder();
        if (m_bin.isEmpty())
            return fail(QStringLiteral("no PostgreSQL server in /usr/lib/postgresql/*/bin: install postgresql"));
        if (!m_folder.isValid())
            return fail(QStringLiteral("no temporary folder"));
        // Only as root does the cluster get another owner; otherwise m_uid and m_gid stay 0 and
        // are unused, because asServerUser adds no user switch.
        m_root = ::geteuid() == 0;
        if (m_root) {
            const passwd *nobody = ::getpwnam("nobody");
            const group *nogroup = ::getgrnam("nogroup");
            if (!nobody)
                return fail(QStringLiteral("no user \"nobody\" to run the server as"));
            m_uid = nobody->pw_uid;
            // Falls back to nobody's own group where there is no group called nogroup.
            m_gid = nogroup ? nogroup->gr_gid : nobody->pw_gid;
        }
        // The port is only known to be free at this moment. The same number goes into
        // postgresql.conf and is kept across restarts.
        m_port = freePort();
        if (m_port <= 0)
            return fail(QStringLiteral("no free port on 127.0.0.1"));
        QDir(m_folder.path()).mkdir(QStringLiteral("socket"));
        // A certificate for 127.0.0.1 and localhost that is its own CA.
        QProcess openssl;
        openssl.setWorkingDirectory(m_folder.path());
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("server.key"),
                       QStringLiteral("-out"), QStringLiteral("server.crt"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"), QStringLiteral("-days"),
                       QStringLiteral("2")});
        // A timeout or a non-zero exit stops make(); openssl's error output becomes the reason.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return fail(QStringLiteral("openssl could not make the certificate: ")
                        + QString::fromLocal8Bit(openssl.readAllStandardError()));
        // postgres refuses a key file that others can read.
        QFile::setPermissions(path(QStringLiteral("server.key")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::setPermissions(path(QStringLiteral("server.crt")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        if (m_root) {
            // The empty name is the temporary folder itself. nobody must own it, so initdb can
            // create data there, and the socket folder, so postgres can place its socket there,
            // and the key, so postgres can read it.
            for (const char *name : {"", "socket", "server.key", "server.crt"})
                if (::chown(QFile::encodeName(path(QLatin1String(name))).constData(), m_uid, m_gid) != 0)
                    return fail(QStringLiteral("cannot hand %1 to nobody").arg(path(QLatin1String(name))));
        }
        // The superuser is postgres, trusted locally, with UTF8 encoding and the C locale;
        // --no-sync skips flushing the new files to disk.
        if (!runServerProgram(QStringLiteral("initdb"),
                              {QStringLiteral("-D"), path(QStringLiteral("data")), QStringLiteral("-U"),
                               QStringLiteral("postgres"), QStringLiteral("-A"), QStringLiteral("trust"),
                               QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                               QStringLiteral("--no-sync")},
                              nullptr))
            return false;
        // Only the superuser over the socket, everyone else with a password over TCP.
        const QString hba = QStringLiteral("local all postgres trust\n"
                                           "hostssl all all 127.0.0.1/32 scram-sha-256\n"
                                           "host all all 127.0.0.1/32 scram-sha-256\n");
        // Appended after initdb's defaults, where the later setting of a name wins. With fsync,
        // synchronous_commit and full_page_writes off, data survives a clean stop but not a system
        // crash.
        const QString conf = QStringLiteral("\n# the test's own server\n"
                                            "listen_addresses = '127.0.0.1'\n"
                                            "port = %1\n"
                                            "unix_socket_directories = '%2'\n"
                                            "ssl = on\n"
                                            "ssl_cert_file = '%3'\n"
                                            "ssl_key_file = '%4'\n"
                                            "max_connections = 40\n"
                                            "shared_buffers = 16MB\n"
                                            "fsync = off\n"
                                            "synchronous_commit = off\n"
                                            "full_page_writes = off\n")
                                 .arg(m_port)
                                 .arg(path(QStringLiteral("socket")), path(QStringLiteral("server.crt")),
                                      path(QStringLiteral("server.key")));
        QFile hbaFile(path(QStringLiteral("data/pg_hba.conf")));
        QFile confFile(path(QStringLiteral("data/postgresql.conf")));
        // pg_hba.conf is replaced whole, while postgresql.conf only gains lines.
        if (!hbaFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || hbaFile.write(hba.toUtf8()) < 0
            || !confFile.open(QIODevice::Append) || confFile.write(conf.toUtf8()) < 0)
            return fail(QStringLiteral("cannot write the server's settings"));
        // Set only at the end, so a failed make() leaves m_made false and the next start() runs
        // make() again.
        m_made = true;
        return true;
    }

    // setpriv's arguments that run a program as the cluster's owner and, with
    // `deathSignal`, end it when this process ends.
    QStringList asServerUser(const QString &deathSignal = QString()) const
    {
        QStringList arguments;
        if (m_root)
            arguments << QStringLiteral("--reuid=%1").arg(m_uid) << QStringLiteral("--regid=%1").arg(m_gid)
                      << QStringLiteral("--clear-groups");
        if (!deathSignal.isEmpty())
            arguments << QStringLiteral("--pdeathsig") << deathSignal;
        return arguments;
    }

    // Runs from the temporary folder with empty input. A timeout of 120 s, a crash or a non-zero
    // exit is a failure whose reason holds both error output and normal output; `output` is filled
    // only on success.
    bool runServerProgram(const QString &program, const QStringList &arguments, QString *output)
    {
        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        process.setWorkingDirectory(m_folder.path());
        process.start(QStringLiteral("setpriv"), asServerUser(QStringLiteral("KILL"))
                                                     << m_bin + u'/' + program << arguments);
        // KILL ends the program at once if the test process dies.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return fail(program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError())
                        + QString::fromLocal8Bit(process.readAllStandardOutput()));
        if (output)
            *output = QString::fromUtf8(process.readAllStandardOutput());
        return true;
    }

    std::optional<QString> psql(const QString &database, const QStringList &what)
    {
        QString output;
        // -X skips any psqlrc and -tA prints bare unaligned rows. ON_ERROR_STOP=1 makes psql stop
        // and exit with a non-zero code at the first error, which runServerProgram reports as
        // failure.
        const QStringList arguments = QStringList{QStringLiteral("-X"),
                                                  QStringLiteral("-q"),
                                                  QStringLiteral("-tA"),
                                                  QStringLiteral("-v"),
                                                  QStringLiteral("ON_ERROR_STOP=1"),
                                                  QStringLiteral("-h"),
                                                  path(QStringLiteral("socket")),
                                                  QStringLiteral("-p"),
                                                  QString::number(m_port),
                                                  QStringLiteral("-U"),
                                                  QStringLiteral("postgres"),
                                                  QStringLiteral("-d"),
                                                  database}
                                    + what;
        if (!runServerProgram(QStringLiteral("psql"), arguments, &output))
            return std::nullopt;
        return output.trimmed();
    }

    static int freePort()
    {
        // Binding to port 0 lets the kernel choose a free port, which getsockname then reads back.
        // The socket is closed before postgres binds the port.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = -1;
        if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(s);
        return port;
    }

    QString logTail() const
    {
        QFile log(path(QStringLiteral("server.log")));
        // Only the last 2000 bytes, enough to show why startup failed.
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(2000)) : QString();
    }

    // Records the reason for error() and returns false, so callers can write `return fail(...)`.
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    // Declared first and so destroyed last, after m_server; holds the data, socket, logs, scripts
    // and password file.
    QTemporaryDir m_folder;
    QString m_bin;
    QString m_error;
    // Null before the first start and after stop().
    std::unique_ptr<QProcess> m_server;
    bool m_made = false;
    bool m_root = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    int m_port = 0;
    // Numbers the script files, so each runScript call writes a new file.
    int m_scripts = 0;
};
