#pragma once

#include <QList>
#include <QString>

// Virtual serial ports: symbolic links to terminal devices in one folder of
// the user's runtime directory. The device simulator, or any test harness,
// appears in the port list by linking its pseudo-terminal there.
namespace virtualports {

// $XDG_RUNTIME_DIR/korvex/ports, or /tmp/korvex-<uid>/ports without it.
QString folder();

struct Entry
{
    QString name;           // the link's name, shown in the port list
    QString systemLocation; // the terminal device the link points to
};

// Every link in `dir` (default: folder()) that points to a character device.
QList<Entry> list(const QString &dir = folder());

// The name of the link in `dir` that points to `systemLocation`, also when
// the terminal device has gone; empty when none does.
QString nameOf(const QString &systemLocation, const QString &dir = folder());

// Creates the folder (mode 0700) and links `target` into it as `name`,
// replacing a stale link of that name. Returns the link's path, or an empty
// string on failure.
QString publish(const QString &name, const QString &target, const QString &dir = folder());

// Removes the link `name` from `dir` if it still points to `target`.
void unpublish(const QString &name, const QString &target, const QString &dir = folder());

} // namespace virtualports
