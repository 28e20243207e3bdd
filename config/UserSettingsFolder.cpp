/*
 * Keeps named settings files in one folder below a base folder and checks the names that become
 * file names there. nameProblem is the single name check: names() uses it to hide files whose
 * names would be refused, filePath uses it before building a path, and save and load use it to
 * give the user the reason. The save and load functions hand the built path to the TSettings store
 * and turn its result into a UserSettingsOutcome.
 */
#include "config/UserSettingsFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Both slashes are in this set, so the per-character check catches a path separator before the
// later checks run.
const QLatin1String kForbidden("<>:\"/\\|?*");

// "COM5.log" gives the base "com5": four letters with a digit from 1 to 9 after "com", so it is
// reserved, while "com0" and "console" are not. Because the base is trimmed and lower-cased, " Nul
// .txt" is reserved too.
bool isReservedDeviceName(const QString &name)
{
    // The part before the first dot counts: "nul.txt" is the device too.
    QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toLower();
    static const QStringList fixed = {QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"),
                                      QStringLiteral("nul")};
    if (fixed.contains(base))
        return true;
    if (base.size() == 4 && (base.startsWith(QLatin1String("com")) || base.startsWith(QLatin1String("lpt"))))
        return base.at(3) >= QLatin1Char('1') && base.at(3) <= QLatin1Char('9');
    return false;
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

// The path is stored absolute and cleaned so that filePath can compare a file's folder with it as
// plain text.
UserSettingsFolder::UserSettingsFolder(const QString &baseFolder)
    : m_path(QDir::cleanPath(QDir(baseFolder).absoluteFilePath(QLatin1String(kFolderName))))
{}

QStringList UserSettingsFolder::names() const
{
    QDir dir(m_path);
    // The filter is case-sensitive, so a file named "x.INI" is not listed.
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.ini")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    QStringList names;
    for (const QFileInfo &file : files) {
        const QString fileName = file.fileName();
        if (!fileName.endsWith(QLatin1String(kExtension)))
            continue;
        const QString name = fileName.left(fileName.size() - qsizetype(qstrlen(kExtension)));
        // A file such as "con.ini" is hidden here, because its name "con" is refused.
        if (nameProblem(name).isEmpty())
            names.append(name);
    }
    return names;
}

QString UserSettingsFolder::nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("The settings name is empty.");
    // Characters are checked left to right before the other rules, so the first offending
    // character is the one reported; a tab gives "control character 0x09".
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("The settings name %1 must not contain the control character 0x%2.")
                .arg(quoted(name), QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper());
        if (kForbidden.contains(c))
            return QStringLiteral("The settings name %1 must not contain \"%2\".").arg(quoted(name), QString(c));
    }
    if (name.contains(QLatin1String("..")))
        return QStringLiteral("The settings name %1 must not contain \"..\".").arg(quoted(name));
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("The settings name %1 must not start with \".\".").arg(quoted(name));
    if (isReservedDeviceName(name))
        return QStringLiteral("The settings name %1 is a reserved device name.").arg(quoted(name));
    return {};
}

// The name "x" gives m_path + "/x.ini", whose folder equals m_path; the check compares cleaned
// absolute paths as text.
QString UserSettingsFolder::filePath(const QString &name) const
{
    if (!nameProblem(name).isEmpty())
        return {};
    const QString file = QDir::cleanPath(m_path + QLatin1Char('/') + name + QLatin1String(kExtension));
    // A safe name cannot leave the folder; make sure of it anyway.
    if (QFileInfo(file).absolutePath() != m_path)
        return {};
    return file;
}

// An existing folder succeeds without being touched; mkpath also creates missing parent folders.
bool UserSettingsFolder::ensureExists(QString *error) const
{
    if (QFileInfo(m_path).isDir())
        return true;
    if (QDir().mkpath(m_path))
        return true;
    if (error)
        *error = QStringLiteral("The folder \"%1\" cannot be created.").arg(QDir::toNativeSeparators(m_path));
    return false;
}

UserSettingsOutcome saveUserSettings(TSettings &store, const UserSettingsFolder &folder, const QString &name)
{
    using K = UserSettingsOutcome::Kind;
    UserSettingsOutcome out;
    // The folder is created before the name is looked at, so even a save with no name leaves the
    // folder in place.
    if (!folder.ensureExists(&out.error)) {
        out.kind = K::Failed;
        return out;
    }
    if (name.isEmpty()) {
        out.kind = K::Nothing;
        return out;
    }
    const QString problem = UserSettingsFolder::nameProblem(name);
    if (!problem.isEmpty())
        return {K::Failed, problem};
    // A failed save with no message from the store counts as stopped by an observer, which has
    // already told the user; a failed save with a message counts as a failure.
    if (!store.SaveAs(folder.filePath(name))) {
        const QString error = store.lastError();
        return {error.isEmpty() ? K::Stopped : K::Failed, error};
    }
    out.kind = K::Done;
    return out;
}

UserSettingsOutcome loadUserSettings(TSettings &store, const UserSettingsFolder &folder, const QString &chosenName)
{
    using K = UserSettingsOutcome::Kind;
    if (chosenName.isEmpty())
        return {K::Failed, QStringLiteral("Choose a saved setting first.")};
    const QString problem = UserSettingsFolder::nameProblem(chosenName);
    if (!problem.isEmpty())
        return {K::Failed, problem};
    // The store's own error text is passed on unchanged as the failure reason.
    if (!store.LoadFrom(folder.filePath(chosenName)))
        return {K::Failed, store.lastError()};
    return {K::Done, {}};
}
