#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` so that only the file's owner can read or write
// it (mode 0600 where the platform has modes). The content goes into a new
// file beside the target that is restricted before anything is written, and
// replaces the target only when it is complete: a failed write leaves the
// old file as it was. On failure returns false and sets `error` to a
// message that names the path.
bool writeOwnerOnlyFile(const QString &path, const QByteArray &bytes, QString *error);
