#pragma once

#include "register/RegisterRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A record as the tables hold it: every column is text, an absent optional
// value is NULL. Reading checks every column, since a database file is
// outside input: a row that is not exactly what storedRecord() makes is
// refused with the column it fails on.

struct StoredGroup
{
    QString name;
    QString verdict;
    QString reason;
    bool operator==(const StoredGroup &) const = default;
};

struct StoredRecord
{
    QList<std::optional<QString>> values; // in recordColumns() order
    QList<StoredGroup> groups;            // in ordinal order
    bool operator==(const StoredRecord &) const = default;
};

// The columns of the table records, in the order of StoredRecord::values.
const QStringList &recordColumns();

StoredRecord storedRecord(const RegisterRecord &record);

struct RecordRead
{
    std::optional<RegisterRecord> record;
    QString error; // the column that is wrong and why
};
RecordRead recordFromStored(const StoredRecord &stored);
