#pragma once

#include "domain/MapChecksum.h"
#include "line/LineSteps.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// How a step of one device ended.
enum class StepOutcome {
    NotRun,  // "not run": not reached
    Passed,  // "passed"
    Skipped, // "skipped": not needed (the device has the update already, no identity asked for); reason says why
    Failed,  // "failed": reason says why
    Stopped, // "stopped": the run was stopped in it
};

enum class LineVerdict {
    Passed,  // "passed"
    Failed,  // "failed", with the reason
    Stopped, // "stopped": the run was stopped before the device was done
};

struct LineStepResult
{
    StepOutcome outcome = StepOutcome::NotRun;
    QString reason;
    std::optional<qint64> durationMs; // unset: not measured

    bool operator==(const LineStepResult &) const = default;
};

// One device of a production run.
struct LineDeviceReport
{
    QString port;
    QString unitId;                      // as read out
    QString serial;                      // empty when unknown
    QString mmsiBefore, mmsiAfter;       // as the device reported them before the write and after it
    QString versionBefore, versionAfter; // software versions the device reported
    std::optional<std::array<int, WirePageCount>> checksumsExpected; // of the profile's map
    std::optional<std::array<int, WirePageCount>> checksumsReported; // by the device after programming
    QDateTime start, end;
    std::array<LineStepResult, kLineStepCount> steps{};
    LineVerdict verdict = LineVerdict::Failed;
    QString verdictReason;

    LineStepResult &step(LineStep s) { return steps[static_cast<std::size_t>(s)]; }
    const LineStepResult &step(LineStep s) const { return steps[static_cast<std::size_t>(s)]; }

    bool operator==(const LineDeviceReport &) const = default;
};

// A production run: its profile, when it ran, and its devices in the order
// they started.
struct LineReport
{
    QString profile;
    QDateTime start, end;
    QList<LineDeviceReport> devices;

    bool operator==(const LineReport &) const = default;
};

namespace linereport {

// "not run", "passed", "skipped", "failed", "stopped".
QString outcomeText(StepOutcome outcome);
// "passed", "failed", "stopped".
QString verdictText(LineVerdict verdict);

// The verdict the steps give: failed at the first failed step (its caption
// and reason), else stopped at the first stopped one; else failed when a
// step that is needed did not pass, or one that may be skipped was neither
// passed nor skipped (the report row itself excepted, as it is written
// after the verdict); else passed.
struct Judgement
{
    LineVerdict verdict = LineVerdict::Failed;
    QString reason;
};
Judgement judge(const LineDeviceReport &device);

// A time as the reports write it: 2026-12-14T10:15:02.123Z (UTC); empty when invalid.
QString timeText(const QDateTime &time);
// Page checksums as the device shows them: "FFFF,0257,FFFF,4185,FFFF,FFFF".
QString checksumsText(const std::array<int, WirePageCount> &sums);

// Writes a report file whole or not at all; false with a message that
// names the file.
bool save(const QString &path, const QByteArray &bytes, QString *error);

} // namespace linereport
