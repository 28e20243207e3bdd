#pragma once

#include "config/ISettings.h"
#include "config/SettingEntry.h"

#include <QString>

#include <optional>

// The settings store: a flat list of section/key/value entries in insertion
// order, read from and written to INI files, and the observers that fill it
// and take from it. The program owns one store (the main window); it is a
// plain object with no shared instance.
class TSettings
{
public:
    // The value of the first entry whose section and key equal the arguments
    // exactly (letter case included); empty when there is none.
    QString GetSetting(const QString &section, const QString &key) const;
    // As GetSetting, but nothing when there is no such entry.
    std::optional<QString> findSetting(const QString &section, const QString &key) const;

    // Appends an entry; an existing one of the same key is kept and still
    // read first.
    void SetSetting(const QString &section, const QString &key, const QString &value);

    void Attach(ISettings *observer);
    void Remove(ISettings *observer);
    // Lets one observer take its values from the store.
    void RequestSettings(ISettings *observer);

    // Empties the entries, reads the file and lets every observer take its
    // values, in attach order. A file that cannot be read leaves the store
    // empty, calls no observer and returns false (lastError() names it).
    bool LoadFrom(const QString &fileName);

    // Empties the entries, lets every observer put its values in (attach
    // order) and writes the file, readable by its owner only. Returns false
    // when an observer stopped the save (lastError() empty) or the file
    // cannot be written (lastError() names it); an existing file is then
    // left as it was.
    bool SaveAs(const QString &fileName);

    const TSettingEntries &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }
    QString lastError() const { return m_lastError; }

    // Files larger than this are not read.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

private:
    TSettingEntries m_entries;
    QList<ISettings *> m_observers;
    QString m_lastError;
};
