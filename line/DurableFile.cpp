/*
 * Makes an append durable: the file is opened for appending, optionally cut back to a given
 * length, written, flushed out of Qt's buffer and synced with fsync (or _commit on Windows). A
 * file that did not exist before also has its folder synced, so its new entry survives. Each
 * failing step returns false with a message that names the file in native separators.
 */
#include "line/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace durablefile {

namespace {

// The file's data on the disk.
bool syncFile(QFile &file)
{
    // QFile buffers writes, so its buffer must reach the operating system before the descriptor is
    // synced.
    if (!file.flush())
        return false;
#if defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// A new file's entry in its folder on the disk (the folder's own data).
bool syncFolder(const QString &folder)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(folder);
    return true; // NTFS keeps the entry with the file's own flush
#else
    // On POSIX the folder is opened read-only as a directory and synced, which puts the new name
    // in it on the disk.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

} // namespace

bool append(const QString &path, const QByteArray &bytes, qint64 keepBytes, QString *error)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Checked before the open, which creates a missing file, so that only a new file's folder is
    // synced.
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        *error = QStringLiteral("%1 cannot be written (%2).").arg(shown, file.errorString());
        return false;
    }
    // A keepBytes of -1, or one not below the file's size, leaves the file whole; a cut is synced
    // before the new bytes are written.
    if (keepBytes >= 0 && file.size() > keepBytes && (!file.resize(keepBytes) || !syncFile(file))) {
        *error = QStringLiteral("%1: its unfinished last line cannot be removed (%2).").arg(shown, file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size() || !syncFile(file)) {
        *error = QStringLiteral("%1 cannot be written to the disk (%2).").arg(shown, file.errorString());
        return false;
    }
    file.close();
    if (!existed && !syncFolder(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("%1: the new file cannot be recorded in its folder on the disk.").arg(shown);
        return false;
    }
    return true;
}

} // namespace durablefile
