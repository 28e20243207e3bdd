/*
 * Turns step outcomes into report text, gives each device its verdict and writes report files.
 * judge() walks the step table three times in order, so a failure anywhere outranks a stop, and a
 * stop outranks a step that was merely not run, or skipped although needed.
 */
#include "line/LineReport.h"

#include <QDir>
#include <QSaveFile>

namespace linereport {

QString outcomeText(StepOutcome outcome)
{
    switch (outcome) {
    case StepOutcome::NotRun:
        return QStringLiteral("not run");
    case StepOutcome::Passed:
        return QStringLiteral("passed");
    case StepOutcome::Skipped:
        return QStringLiteral("skipped");
    case StepOutcome::Failed:
        return QStringLiteral("failed");
    case StepOutcome::Stopped:
        return QStringLiteral("stopped");
    }
    return {};
}

QString verdictText(LineVerdict verdict)
{
    switch (verdict) {
    case LineVerdict::Passed:
        return QStringLiteral("passed");
    case LineVerdict::Failed:
        return QStringLiteral("failed");
    case LineVerdict::Stopped:
        return QStringLiteral("stopped");
    }
    return {};
}

Judgement judge(const LineDeviceReport &device)
{
    // The reason is the step's caption, followed after a colon by the step's own reason when it
    // has one, e.g. "Firmware update: timeout".
    const auto because = [](const LineStepRow &row, const QString &reason) {
        return reason.isEmpty() ? QLatin1String(row.caption)
                                : QLatin1String(row.caption) + QStringLiteral(": ") + reason;
    };
    for (const LineStepRow &row : lineSteps())
        if (device.step(row.step).outcome == StepOutcome::Failed)
            return {LineVerdict::Failed, because(row, device.step(row.step).reason)};
    for (const LineStepRow &row : lineSteps())
        if (device.step(row.step).outcome == StepOutcome::Stopped)
            return {LineVerdict::Stopped, because(row, device.step(row.step).reason)};
    // Report is left out because its row is written after the verdict, so its outcome is not known
    // yet.
    for (const LineStepRow &row : lineSteps()) {
        if (row.step == LineStep::Report)
            continue;
        const StepOutcome outcome = device.step(row.step).outcome;
        // A needed step must have passed, while an optional one may also be Skipped; e.g. a
        // Skipped Write fails the device with "Write and read-back: skipped, but every device
        // needs it".
        if (outcome == StepOutcome::Passed || (!row.needed && outcome == StepOutcome::Skipped))
            continue;
        return {LineVerdict::Failed,
                because(row, outcome == StepOutcome::Skipped ? QStringLiteral("skipped, but every device needs it")
                                                             : QStringLiteral("did not run"))};
    }
    return {LineVerdict::Passed, QString()};
}

QString timeText(const QDateTime &time)
{
    // Converted to UTC first, so every written time carries the Z suffix and milliseconds.
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QString checksumsText(const std::array<int, WirePageCount> &sums)
{
    return checksumText(sums);
}

bool save(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an earlier
    // report untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("The report %1 cannot be written (%2).")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace linereport
