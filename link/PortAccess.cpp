/*
 * Collects, without changing anything, what the system tells about a port's device file and lock
 * files. gather() checks that the file exists and can be read and written, works out on Unix
 * whether joining its group would grant access, then walks lockFolders() in order for the file
 * lockFileName() gives. It keeps the first lock whose process still runs or that names no process.
 * SerialLink turns these facts into messages.
 */
#include "link/PortAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <csignal>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>
#endif

namespace portaccess {

namespace {

QString firstLine(const QString &path, qint64 maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most maxSize bytes and keeps only the first line, trimmed; a file that cannot be
    // opened gives an empty string.
    return QString::fromLocal8Bit(file.read(maxSize)).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// A lock file of a process that has ended does not keep a port: Qt's serial
// port removes it as stale.
bool isRunning(qint64 pid)
{
#ifdef Q_OS_UNIX
    // Signal 0 only probes. Success, or EPERM (the process exists but belongs to another user),
    // means it runs. On other systems every pid counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

#ifdef Q_OS_UNIX
bool inGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    // The first call only asks how many supplementary groups there are; a count of zero or an
    // error means no match beyond the effective group.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    return false;
}
#endif

} // namespace

QStringList lockFolders()
{
    return {QStringLiteral("/var/lock"),
            QStringLiteral("/etc/locks"),
            QStringLiteral("/var/spool/locks"),
            QStringLiteral("/var/spool/uucp"),
            QStringLiteral("/tmp"),
            QStringLiteral("/var/tmp"),
            QStringLiteral("/var/lock/lockdev"),
            QStringLiteral("/run/lock"),
            QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
}

QString lockFileName(const QString &systemLocation)
{
    QString name = systemLocation.startsWith(QLatin1String("/dev/")) ? systemLocation.mid(5) : systemLocation;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

qint64 lockPidFromText(QByteArrayView text)
{
    const qsizetype end = text.indexOf('\n');
    bool ok = false;
    // Only the first line counts: " 1234\n" gives 1234, while text that is no number, zero or a
    // negative number gives 0.
    const qint64 pid = (end < 0 ? text : text.first(end)).toByteArray().trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

qint64 lockPidOf(const QString &lockFile)
{
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return lockPidFromText(file.read(256));
}

Facts gather(const QString &systemLocation)
{
    Facts facts;
    const QFileInfo device(systemLocation);
    facts.present = device.exists();
    facts.group = device.group();
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(systemLocation);
    facts.accessible = ::access(path.constData(), R_OK | W_OK) == 0;
    struct stat st
    {};
    // Only worked out when access fails. Joining helps only if the group may both read and write,
    // the group is not root's, this user does not own the file, and the user is not in the group
    // already.
    if (!facts.accessible && ::stat(path.constData(), &st) == 0) {
        const mode_t groupReadWrite = S_IRGRP | S_IWGRP;
        facts.groupGrantsAccess = st.st_gid != 0 && st.st_uid != ::geteuid()
                               && (st.st_mode & groupReadWrite) == groupReadWrite && !inGroup(st.st_gid);
    }
#endif
    const QString name = lockFileName(systemLocation);
    for (const QString &folder : lockFolders()) {
        const QString lock = QDir(folder).filePath(name);
        // An empty folder (no temp location) is skipped. A lock naming a dead process is skipped
        // as stale, but one with no readable pid still counts, since its holder is unknown.
        if (folder.isEmpty() || !QFileInfo::exists(lock))
            continue;
        const qint64 pid = lockPidOf(lock);
        if (pid > 0 && !isRunning(pid))
            continue;
        facts.lockFile = lock;
        facts.lockPid = pid;
        if (pid > 0)
            facts.lockProgram = firstLine(QStringLiteral("/proc/%1/comm").arg(pid), 64);
        break;
    }
    return facts;
}

} // namespace portaccess
