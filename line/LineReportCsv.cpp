/*
 * Builds the CSV report: columns() gives the header names, thirteen fixed ones and then three for
 * each row of the step table, and write() emits that header row followed by one row per device
 * with its fields in the same order, so the two lists must change together. Every field passes
 * through csvField() and every row through csvRow().
 */
#include "line/LineReportCsv.h"

namespace linereportcsv {

namespace {

QString csvField(const QString &text)
{
    // Only a field with a comma, double quote, CR or LF is quoted; e.g. a,"b becomes "a,""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray csvRow(const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out << csvField(f);
    // Every row, the last one included, ends in CR LF and is encoded as UTF-8.
    return out.join(u',').toUtf8() + "\r\n";
}

} // namespace

QStringList columns()
{
    QStringList names{QStringLiteral("port"),
                      QStringLiteral("unit_id"),
                      QStringLiteral("serial"),
                      QStringLiteral("mmsi_before"),
                      QStringLiteral("mmsi_after"),
                      QStringLiteral("sw_version_before"),
                      QStringLiteral("sw_version_after"),
                      QStringLiteral("map_checksums_expected"),
                      QStringLiteral("map_checksums_reported"),
                      QStringLiteral("start"),
                      QStringLiteral("end"),
                      QStringLiteral("verdict"),
                      QStringLiteral("verdict_reason")};
    for (const LineStepRow &row : lineSteps()) {
        const QString column = QLatin1String(row.column);
        // For the step whose column is "write" this adds write, write_reason and write_ms.
        names << column << column + QStringLiteral("_reason") << column + QStringLiteral("_ms");
    }
    return names;
}

QByteArray write(const LineReport &report)
{
    QByteArray out = csvRow(columns());
    // An unknown checksum set gives an empty field rather than six words.
    const auto sums = [](const std::optional<std::array<int, WirePageCount>> &s) {
        return s ? linereport::checksumsText(*s) : QString();
    };
    for (const LineDeviceReport &d : report.devices) {
        QStringList fields{d.port,
                           d.unitId,
                           d.serial,
                           d.mmsiBefore,
                           d.mmsiAfter,
                           d.versionBefore,
                           d.versionAfter,
                           sums(d.checksumsExpected),
                           sums(d.checksumsReported),
                           linereport::timeText(d.start),
                           linereport::timeText(d.end),
                           linereport::verdictText(d.verdict),
                           d.verdictReason};
        for (const LineStepRow &row : lineSteps()) {
            const LineStepResult &s = d.step(row.step);
            // An unmeasured duration gives an empty field; a measured one is written as a plain
            // number of milliseconds.
            fields << linereport::outcomeText(s.outcome) << s.reason
                   << (s.durationMs ? QString::number(*s.durationMs) : QString());
        }
        out += csvRow(fields);
    }
    return out;
}

} // namespace linereportcsv
