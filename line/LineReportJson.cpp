/*
 * Builds the JSON report: write() puts the format, version, profile and run times at the root,
 * with one object per device from deviceObject(), each holding its fixed fields and a steps array
 * in the order of the step table. Unknown values become JSON null through textOrNull() and
 * sumsOrNull(), and the indented output has its line ends turned into CR LF.
 */
#include "line/LineReportJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace linereportjson {

namespace {

QJsonValue textOrNull(const QString &text)
{
    // An empty string counts as unknown, so it is written as null rather than as "".
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonValue sumsOrNull(const std::optional<std::array<int, WirePageCount>> &sums)
{
    if (!sums)
        return QJsonValue::Null;
    QJsonArray words;
    // The checksums are written as the list of words checksumMemoLines() gives for them.
    for (const QString &word : checksumMemoLines(*sums))
        words.append(word);
    return words;
}

QJsonObject deviceObject(const LineDeviceReport &d)
{
    QJsonArray steps;
    for (const LineStepRow &row : lineSteps()) {
        const LineStepResult &s = d.step(row.step);
        // Every step of the table appears, even one not run, with its outcome text; reason and
        // durationMs are null when empty or unmeasured.
        steps.append(QJsonObject{
            {QStringLiteral("id"), QLatin1String(row.id)},
            {QStringLiteral("name"), QLatin1String(row.caption)},
            {QStringLiteral("outcome"), linereport::outcomeText(s.outcome)},
            {QStringLiteral("reason"), textOrNull(s.reason)},
            {QStringLiteral("durationMs"), s.durationMs ? QJsonValue(*s.durationMs) : QJsonValue(QJsonValue::Null)},
        });
    }
    // port is written as a string even when empty, unlike the other text fields, which become
    // null.
    return QJsonObject{
        {QStringLiteral("port"), d.port},
        {QStringLiteral("unitId"), textOrNull(d.unitId)},
        {QStringLiteral("serial"), textOrNull(d.serial)},
        {QStringLiteral("mmsiBefore"), textOrNull(d.mmsiBefore)},
        {QStringLiteral("mmsiAfter"), textOrNull(d.mmsiAfter)},
        {QStringLiteral("softwareVersionBefore"), textOrNull(d.versionBefore)},
        {QStringLiteral("softwareVersionAfter"), textOrNull(d.versionAfter)},
        {QStringLiteral("mapChecksumsExpected"), sumsOrNull(d.checksumsExpected)},
        {QStringLiteral("mapChecksumsReported"), sumsOrNull(d.checksumsReported)},
        {QStringLiteral("start"), textOrNull(linereport::timeText(d.start))},
        {QStringLiteral("end"), textOrNull(linereport::timeText(d.end))},
        {QStringLiteral("verdict"), linereport::verdictText(d.verdict)},
        {QStringLiteral("verdictReason"), textOrNull(d.verdictReason)},
        {QStringLiteral("steps"), steps},
    };
}

} // namespace

QByteArray write(const LineReport &report)
{
    QJsonArray devices;
    for (const LineDeviceReport &d : report.devices)
        devices.append(deviceObject(d));
    const QJsonObject root{
        {QStringLiteral("format"), QLatin1String(kFormat)},
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("profile"), textOrNull(report.profile)},
        {QStringLiteral("start"), textOrNull(linereport::timeText(report.start))},
        {QStringLiteral("end"), textOrNull(linereport::timeText(report.end))},
        {QStringLiteral("devices"), devices},
    };
    // Strings hold no raw line break (JSON escapes them), so every LF is a line end.
    return QJsonDocument(root).toJson(QJsonDocument::Indented).replace("\n", "\r\n");
}

} // namespace linereportjson
