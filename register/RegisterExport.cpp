/*
 * Turns register records into export bytes. Each record goes through storedRecord(), so CSV and
 * JSON carry the same texts the tables hold, and recordColumns() gives both the field names and
 * their order. recordsCsv writes a header, then one line per record, quoting each field through
 * csvField. recordsJson builds one object per record. In both, the group verdicts follow the
 * columns under "groups".
 */
#include "register/RegisterExport.h"

#include "register/RecordRow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// Returns the text unchanged unless it needs quotes. For example, a"b becomes "a""b" and " x"
// becomes " x" in quotes, while an empty text stays an empty field.
QString csvField(const QString &text)
{
    const bool quoted = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')
                     || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quoted)
        return text;
    QString doubled = text;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

// Joins the verdicts in list order; a verdict with an empty reason gets no parentheses. {door,
// confirmed, ""} and {mast, different, "read 3"} give "door: confirmed; mast: different (read 3)",
// and no groups give an empty text.
QString groupsText(const QList<StoredGroup> &groups)
{
    QStringList parts;
    for (const StoredGroup &group : groups)
        parts << group.name + QStringLiteral(": ") + group.verdict
                     + (group.reason.isEmpty() ? QString() : QStringLiteral(" (") + group.reason + u')');
    return parts.join(QStringLiteral("; "));
}

} // namespace

QByteArray recordsCsv(const QList<RegisterRecord> &records)
{
    QStringList header = recordColumns();
    header << QStringLiteral("groups");
    QString text = header.join(u',') + QStringLiteral("\r\n");
    for (const RegisterRecord &record : records) {
        const StoredRecord stored = storedRecord(record);
        QStringList fields;
        for (const std::optional<QString> &value : stored.values)
            fields << csvField(value.value_or(QString()));
        fields << csvField(groupsText(stored.groups));
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QByteArray recordsJson(const QList<RegisterRecord> &records)
{
    QJsonArray array;
    for (const RegisterRecord &record : records) {
        const StoredRecord stored = storedRecord(record);
        QJsonObject object;
        // The index c pairs each stored value with its column name; this relies on values being in
        // recordColumns() order, as StoredRecord states.
        for (qsizetype c = 0; c < recordColumns().size(); ++c) {
            const std::optional<QString> &value = stored.values[c];
            object.insert(recordColumns()[c], value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
        }
        QJsonArray groups;
        for (const StoredGroup &group : stored.groups)
            groups.append(QJsonObject{{QStringLiteral("name"), group.name},
                                      {QStringLiteral("verdict"), group.verdict},
                                      {QStringLiteral("reason"), group.reason}});
        object.insert(QStringLiteral("groups"), groups);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}
