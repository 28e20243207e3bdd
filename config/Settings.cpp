/*
 * Keeps the settings store as a list and connects it to INI files and observers. LoadFrom() reads
 * a file into the list, then lets each observer take its values. SaveAs() empties the list and
 * lets each observer append its values through SetSetting(). It then checks them with
 * ini::unwritable() and writes them with owner-only permissions. Because SetSetting() appends and
 * lookups return the first match, the first value given for a key wins.
 */
#include "config/Settings.h"

#include "config/IniText.h"
#include "config/OwnerOnlyFile.h"

#include <QDir>
#include <QFile>

QString TSettings::GetSetting(const QString &section, const QString &key) const
{
    return findSetting(section, key).value_or(QString());
}

std::optional<QString> TSettings::findSetting(const QString &section, const QString &key) const
{
    // Linear search where the first match wins. Later duplicates, whether from a file or from
    // repeated SetSetting() calls, are never returned.
    for (const TSettingEntry &e : m_entries)
        if (e.section == section && e.key == key)
            return e.value;
    return std::nullopt;
}

void TSettings::SetSetting(const QString &section, const QString &key, const QString &value)
{
    m_entries.append({section, key, value});
}

void TSettings::Attach(ISettings *observer)
{
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void TSettings::Remove(ISettings *observer)
{
    m_observers.removeAll(observer);
}

void TSettings::RequestSettings(ISettings *observer)
{
    if (observer)
        observer->LoadSettings();
}

bool TSettings::LoadFrom(const QString &fileName)
{
    m_entries.clear();
    m_lastError.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("The file \"%1\" cannot be read: %2")
                          .arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    // The size is checked before reading and again on the bytes read, since the file may grow in
    // between. Reading at most one byte more than the limit is enough to tell.
    if (file.size() > kMaxFileSize) {
        m_lastError =
            QStringLiteral("The file \"%1\" is too large for a settings file.").arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) {
        m_lastError =
            QStringLiteral("The file \"%1\" is too large for a settings file.").arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    m_entries = ini::read(bytes);
    // An observer may detach itself while loading.
    const QList<ISettings *> observers = m_observers;
    for (ISettings *o : observers)
        o->LoadSettings();
    return true;
}

bool TSettings::SaveAs(const QString &fileName)
{
    // Clearing first means the file holds only what the observers put in during this call.
    m_entries.clear();
    m_lastError.clear();
    const QList<ISettings *> observers = m_observers;
    for (ISettings *o : observers)
        if (!o->SaveSettings())
            return false;
    const QString problem = ini::unwritable(m_entries);
    if (!problem.isEmpty()) {
        m_lastError = problem;
        return false;
    }
    return writeOwnerOnlyFile(fileName, ini::write(m_entries), &m_lastError);
}
