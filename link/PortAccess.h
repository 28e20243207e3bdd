#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// What the system tells about a serial port that could not be opened:
// whether this user may use its device file at all, and which process holds
// its lock. Qt's serial port reports a port locked by another program as a
// permission error, as it does a device file the user may not open.
namespace portaccess {

struct Facts
{
    bool present = true;    // the device file exists
    bool accessible = true; // this user may read and write it
    QString group;          // the group that owns the device file
    // Joining `group` would let this user read and write the device file
    // (its group may, its owner is someone else, the group is not root's).
    bool groupGrantsAccess = false;
    QString lockFile;    // the port's lock file, if one exists
    qint64 lockPid = 0;  // the process it names (0: none)
    QString lockProgram; // that process's name, where the system tells it
};

// The folders Qt's serial port keeps its lock files in, in the order it
// looks at them.
QStringList lockFolders();
// The name of the lock file of `systemLocation`: "LCK.." and the location
// without "/dev/", "/" replaced by "_" ("LCK..ttyUSB0", "LCK..pts_3").
QString lockFileName(const QString &systemLocation);
// The process a lock file names: the number on its first line (QLockFile's
// and the UUCP form alike); 0 when it names none.
qint64 lockPidOf(const QString &lockFile);
// The same from the lock file's text.
qint64 lockPidFromText(QByteArrayView text);

Facts gather(const QString &systemLocation);

} // namespace portaccess
