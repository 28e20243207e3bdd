/*
 * Writes a file through QSaveFile, which writes into a temporary file and renames it over the
 * target on commit(). Every failure path turns the current error string into one message through
 * the fail lambda.
 */
#include "config/OwnerOnlyFile.h"

#include <QDir>
#include <QSaveFile>

bool writeOwnerOnlyFile(const QString &path, const QByteArray &bytes, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error =
                QStringLiteral("The file \"%1\" cannot be written: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The permissions are set on the temporary file before any byte is written to it.
    if (!file.setPermissions(ownerOnly)) {
        const QString reason = file.errorString();
        // The reason is kept before cancelWriting() discards the temporary file, which leaves the
        // target untouched.
        file.cancelWriting();
        return fail(reason);
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
