#pragma once

#include <QList>
#include <QString>

// One entry of the settings store: a value under a key of a section.
struct TSettingEntry
{
    QString section;
    QString key;
    QString value;

    bool operator==(const TSettingEntry &) const = default;
};

using TSettingEntries = QList<TSettingEntry>;
