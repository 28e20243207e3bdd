/*
 * Finds, names, creates and removes the symbolic links that stand for virtual serial ports in one
 * per-user folder. list() and nameOf() both scan the folder in name order. list() keeps only links
 * whose target is a character device right now, while nameOf() matches by target even after the
 * device has gone. publish() makes the folder owner-only and replaces any entry of the same name
 * before linking, and unpublish() removes a link only while it still points at the given target.
 */
#include "link/VirtualPorts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace virtualports {

QString folder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return QDir(QString::fromLocal8Bit(runtime)).filePath(QStringLiteral("korvex/ports"));
    // Without a runtime directory the folder is keyed by the numeric user id; uid 1000 gives
    // /tmp/korvex-1000/ports.
    return QStringLiteral("/tmp/korvex-%1/ports").arg(::getuid());
}

QList<Entry> list(const QString &dir)
{
    QList<Entry> entries;
    const QDir d(dir);
    const QFileInfoList infos = d.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos) {
        if (!info.isSymLink())
            continue;
        const QString target = info.symLinkTarget();
        struct stat st
        {};
        // stat follows the link, so a link whose device has gone fails here and is skipped, as is
        // a link to anything but a character device.
        if (::stat(QFile::encodeName(target).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
            continue;
        entries.append({info.fileName(), target});
    }
    return entries;
}

QString nameOf(const QString &systemLocation, const QString &dir)
{
    if (systemLocation.isEmpty())
        return {};
    const QString target = QFileInfo(systemLocation).absoluteFilePath();
    // Broken links are listed as system files.
    const QFileInfoList infos = QDir(dir).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos)
        if (info.isSymLink() && info.symLinkTarget() == target)
            return info.fileName();
    return {};
}

QString publish(const QString &name, const QString &target, const QString &dir)
{
    // Only a plain name is accepted: a slash would place the link outside the folder, and a
    // leading dot would make a hidden entry that list() does not return.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return {};
    if (!QDir().mkpath(dir))
        return {};
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString link = QDir(dir).filePath(name);
    const QFileInfo existing(link);
    // isSymLink catches a dangling link, for which exists() is false, so a stale link of that name
    // is also removed.
    if (existing.isSymLink() || existing.exists())
        QFile::remove(link);
    if (!QFile::link(target, link))
        return {};
    return link;
}

void unpublish(const QString &name, const QString &target, const QString &dir)
{
    const QString link = QDir(dir).filePath(name);
    const QFileInfo info(link);
    if (info.isSymLink() && info.symLinkTarget() == QFileInfo(target).absoluteFilePath())
        QFile::remove(link);
}

} // namespace virtualports
