#pragma once

#include <QByteArray>
#include <QString>

// Appending to a record file so that what was appended survives a crash of
// the program and a loss of power: each append is on the disk (the file's
// data and, for a new file, its entry in the folder) before the call
// returns.
namespace durablefile {

// Appends `bytes` to `path` (created when missing), first cutting the file
// to `keepBytes` when it is longer (a record whose writing was cut off;
// -1 keeps the file whole). False, with a message that names the file,
// when a step fails; the caller then must not act as if it was recorded.
bool append(const QString &path, const QByteArray &bytes, qint64 keepBytes, QString *error);

} // namespace durablefile
