// The run report: the verdict the steps give, and its two files, each
// compared whole with its reference and read back field by field.

#include "line/LineReference.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"

#include "line/LineReport.h"
#include "line/LineReportCsv.h"
#include "line/LineReportJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace reporttest {

// Builds a UTC time on one fixed day at hour 10, so the example's times differ only in minute,
// second and millisecond. For example, at(15, 0, 120) is what the CSV's start column shows as
// "…T10:15:00.120Z".
QDateTime at(int minute, int second, int ms = 0)
{
    return QDateTime(QDate(2026, 12, 14), QTime(10, minute, second, ms), Qt::UTC);
}

// The arguments come in the order outcome, duration, reason, while LineStepResult takes them as
// outcome, reason, duration. The reason defaults to empty.
LineStepResult step(StepOutcome outcome, qint64 ms, const QString &reason = {})
{
    return LineStepResult{outcome, reason, ms};
}

// Three devices of one run: one brought to 4.08 and passed, one whose
// read-back did not confirm its MMSI, one stopped while its map was sent.
LineReport exampleReport()
{
    LineReport report;
    report.profile = QStringLiteral("/home/line/harbour/line.ini");
    report.start = at(15, 0);
    report.end = at(19, 42, 250);
    // These page checksums are the expected ones for all three devices, but only the passed device
    // reports them. The CSV joins them as "FFFF,0257,FFFF,4185,FFFF,FFFF", and JSON gives each one
    // as a four-digit string such as "0257".
    const std::array<int, WirePageCount> sums{0xFFFF, 0x0257, 0xFFFF, 0x4185, 0xFFFF, 0xFFFF};

    LineDeviceReport passed;
    passed.port = QStringLiteral("ttyUSB0");
    passed.unitId = QStringLiteral("970210001");
    passed.serial = QStringLiteral("210000123");
    passed.mmsiBefore = QStringLiteral("887210001");
    passed.mmsiAfter = QStringLiteral("211000001");
    passed.versionBefore = QStringLiteral("4.07");
    passed.versionAfter = QStringLiteral("4.08");
    passed.checksumsExpected = sums;
    passed.checksumsReported = sums;
    passed.start = at(15, 0, 120);
    passed.end = at(17, 31, 905);
    passed.step(LineStep::Connect) = step(StepOutcome::Passed, 2740);
    passed.step(LineStep::Identify) = step(StepOutcome::Passed, 2210);
    passed.step(LineStep::Update) = step(StepOutcome::Passed, 118350, QStringLiteral("4.07 -> 4.08"));
    passed.step(LineStep::Write) = step(StepOutcome::Passed, 3120);
    passed.step(LineStep::Map) = step(StepOutcome::Passed, 24875);
    passed.step(LineStep::Report) = step(StepOutcome::Passed, 3);
    // The passed device's verdict is set by hand. Only the other two devices take theirs from
    // linereport::judge.
    passed.verdict = LineVerdict::Passed;

    // No serial and no reported checksums are set here. The JSON check therefore expects null for
    // both, and the CSV check expects an empty map_checksums_reported cell.
    LineDeviceReport refused;
    refused.port = QStringLiteral("ttyUSB1");
    refused.unitId = QStringLiteral("970210002");
    refused.mmsiBefore = QStringLiteral("887210002");
    refused.mmsiAfter = QStringLiteral("887210002");
    refused.versionBefore = QStringLiteral("4.08");
    refused.versionAfter = QStringLiteral("4.08");
    refused.checksumsExpected = sums;
    refused.start = at(15, 0, 130);
    refused.end = at(15, 9, 480);
    refused.step(LineStep::Connect) = step(StepOutcome::Passed, 2755);
    refused.step(LineStep::Identify) = step(StepOutcome::Skipped, 0, QStringLiteral("not asked for"));
    refused.step(LineStep::Update) =
        step(StepOutcome::Skipped, 0, QStringLiteral("The device has the update's version 4.08 already."));
    // This reason holds a comma, quotes and a CR LF. The CSV writer has to quote it and double its
    // quotes, and readCsv has to give it back as one field, unchanged.
    refused.step(LineStep::Write) =
        step(StepOutcome::Failed, 6580,
             QStringLiteral(
                 "MMSI not confirmed: the device reported \"887210002\", not 211000002,\r\nits identity is locked"));
    refused.step(LineStep::Report) = step(StepOutcome::Passed, 2);
    // judge picks the failed write step. The verdict becomes failed, and the reason becomes "Write
    // and read-back: " followed by the step's own reason, as the CSV read-back checks.
    const linereport::Judgement judged = linereport::judge(refused);
    refused.verdict = judged.verdict;
    refused.verdictReason = judged.reason;

    LineDeviceReport stopped;
    stopped.port = QStringLiteral("KORVEX-SIM-3");
    stopped.unitId = QStringLiteral("970210003");
    stopped.mmsiBefore = QStringLiteral("887210003");
    stopped.versionBefore = QStringLiteral("4.07");
    stopped.checksumsExpected = sums;
    stopped.start = at(17, 32);
    stopped.end = at(19, 42, 200);
    stopped.step(LineStep::Connect) = step(StepOutcome::Passed, 2731);
    stopped.step(LineStep::Identify) = step(StepOutcome::Skipped, 0, QStringLiteral("not asked for"));
    stopped.step(LineStep::Update) = step(StepOutcome::Passed, 117990);
    stopped.step(LineStep::Write) = step(StepOutcome::Passed, 3098);
    stopped.step(LineStep::Map) = step(StepOutcome::Stopped, 4101, QStringLiteral("stopped by the operator"));
    // A default LineStepResult is what the report shows as "not run". Its CSV report_ms cell is
    // empty, and its JSON durationMs (step index 5) is null.
    stopped.step(LineStep::Report) = LineStepResult{};
    // The map step is stopped and no step failed, so judge gives the Stopped verdict, as in the
    // "stopped" data row.
    const linereport::Judgement judgedStop = linereport::judge(stopped);
    stopped.verdict = judgedStop.verdict;
    stopped.verdictReason = judgedStop.reason;

    report.devices = {passed, refused, stopped};
    return report;
}

// RFC 4180 read back: rows of fields.
QList<QStringList> readCsv(const QByteArray &bytes)
{
    // Commas and CR LF split fields and rows only outside quotes. A lone CR or LF stays in the
    // field. Text after the last CR LF is never added as a row, so the CSV under test must end in
    // CR LF.
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside a quoted field is one literal quote. The ++i skips the second
            // quote.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                // The closing quote only ends quoting. Any characters before the next comma or CR
                // LF still join the same field.
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row << field;
            field.clear();
            rows << row;
            row.clear();
            // Skips the LF of the CR LF that just ended the row.
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

} // namespace reporttest

class TestLineReport : public QObject
{
    Q_OBJECT

private slots:
    void verdictFollowsTheSteps_data();
    void verdictFollowsTheSteps();
    void csvIsItsReference();
    void csvReadsBackFieldByField();
    void jsonIsItsReference();
    void jsonReadsBack();
    void columnsFollowTheStepTable();
    void savedWhole();
};

void TestLineReport::verdictFollowsTheSteps_data()
{
    // Outcomes are stored as ints and turned back with StepOutcome(...) in the test function.
    // There is one per step, in the order of the step table.
    QTest::addColumn<QList<int>>("outcomes"); // by step: connect, identify, update, write, map, report
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("reason");
    using O = StepOutcome;
    const auto row = [](std::initializer_list<O> o) {
        QList<int> l;
        for (O x : o)
            l << int(x);
        return l;
    };
    // Every expected reason is either empty or "<step name>: why". The "why" comes from the reason
    // the test function gives each step. Here the report step is NotRun, yet the verdict stays
    // Passed.
    QTest::newRow("every step passed") << row({O::Passed, O::Passed, O::Passed, O::Passed, O::Passed, O::NotRun})
                                       << int(LineVerdict::Passed) << "";
    QTest::newRow("identify and update skipped")
        << row({O::Passed, O::Skipped, O::Skipped, O::Passed, O::Passed, O::Passed}) << int(LineVerdict::Passed) << "";
    QTest::newRow("a failure names its step and reason")
        << row({O::Passed, O::Skipped, O::Failed, O::NotRun, O::NotRun, O::NotRun}) << int(LineVerdict::Failed)
        << "Firmware update: why";
    // A Failed write ahead of a Stopped map still gives Failed. The reason comes from the failed
    // step.
    QTest::newRow("a failure before a stop decides")
        << row({O::Passed, O::Skipped, O::Passed, O::Failed, O::Stopped, O::NotRun}) << int(LineVerdict::Failed)
        << "Write and read-back: why";
    QTest::newRow("stopped") << row({O::Passed, O::Skipped, O::Passed, O::Stopped, O::NotRun, O::NotRun})
                             << int(LineVerdict::Stopped) << "Write and read-back: why";
    // Skipping the map step fails the device with a fixed reason. Skipping identify and update
    // does not, as the second row shows.
    QTest::newRow("a needed step skipped")
        << row({O::Passed, O::Skipped, O::Skipped, O::Passed, O::Skipped, O::NotRun}) << int(LineVerdict::Failed)
        << "Map program and verify: skipped, but every device needs it";
    // Unlike the report step in the first row, identify not run fails the device even though no
    // step failed.
    QTest::newRow("a step not run without a failure")
        << row({O::Passed, O::NotRun, O::Skipped, O::Passed, O::Passed, O::NotRun}) << int(LineVerdict::Failed)
        << "Identify: did not run";
    QTest::newRow("the report row failed") << row({O::Passed, O::Passed, O::Passed, O::Passed, O::Passed, O::Failed})
                                           << int(LineVerdict::Failed) << "Report row: why";
}

void TestLineReport::verdictFollowsTheSteps()
{
    QFETCH(QList<int>, outcomes);
    QFETCH(int, verdict);
    QFETCH(QString, reason);
    // Guards each data row against giving more or fewer outcomes than there are steps.
    QCOMPARE(outcomes.size(), kLineStepCount);
    LineDeviceReport device;
    for (int i = 0; i < kLineStepCount; ++i)
        device.steps[std::size_t(i)] = {StepOutcome(outcomes.at(i)), QStringLiteral("why"), 10};
    const linereport::Judgement judged = linereport::judge(device);
    QCOMPARE(int(judged.verdict), verdict);
    QCOMPARE(judged.reason, reason);
}

void TestLineReport::csvIsItsReference()
{
    KORVEX_COMPARE_LINE_REFERENCE(QStringLiteral("report.csv"), linereportcsv::write(reporttest::exampleReport()));
}

void TestLineReport::csvReadsBackFieldByField()
{
    const LineReport report = reporttest::exampleReport();
    const QByteArray csv = linereportcsv::write(report);
    // Needed before readCsv, which closes a row only at CR LF and would silently drop an
    // unterminated last row.
    QVERIFY(csv.endsWith("\r\n"));
    const QList<QStringList> rows = reporttest::readCsv(csv);
    // One header row plus one row per device. The header must equal columns(), and every row must
    // have as many fields.
    QCOMPARE(rows.size(), 1 + report.devices.size());
    const QStringList columns = linereportcsv::columns();
    QCOMPARE(rows.first(), columns);
    for (const QStringList &row : rows)
        QCOMPARE(row.size(), columns.size());
    // device counts from 0, and the +1 skips the header row. Columns are found by header name, not
    // position, so adding a column does not break these checks.
    const auto cell = [&](int device, const char *column) {
        return rows.at(device + 1).at(columns.indexOf(QLatin1String(column)));
    };
    // A reason with commas, quotes and a line break is one field, as it was.
    QCOMPARE(cell(1, "write_reason"), report.devices.at(1).step(LineStep::Write).reason);
    QCOMPARE(cell(1, "verdict"), QStringLiteral("failed"));
    QCOMPARE(cell(1, "verdict_reason"),
             QStringLiteral("Write and read-back: ") + report.devices.at(1).step(LineStep::Write).reason);
    QCOMPARE(cell(0, "map_checksums_expected"), QStringLiteral("FFFF,0257,FFFF,4185,FFFF,FFFF"));
    QCOMPARE(cell(1, "map_checksums_reported"), QString());
    QCOMPARE(cell(0, "update_ms"), QStringLiteral("118350"));
    QCOMPARE(cell(2, "map"), QStringLiteral("stopped"));
    // The stopped device's report step was reset to a default result, which shows as "not run"
    // with an empty duration.
    QCOMPARE(cell(2, "report"), QStringLiteral("not run"));
    QCOMPARE(cell(2, "report_ms"), QString());
    // Times are written in ISO form with milliseconds and a Z suffix.
    QCOMPARE(cell(0, "start"), QStringLiteral("2026-12-14T10:15:00.120Z"));
}

void TestLineReport::jsonIsItsReference()
{
    KORVEX_COMPARE_LINE_REFERENCE(QStringLiteral("report.json"), linereportjson::write(reporttest::exampleReport()));
}

void TestLineReport::jsonReadsBack()
{
    const LineReport report = reporttest::exampleReport();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(linereportjson::write(report), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject root = doc.object();
    QCOMPARE(root.value(QStringLiteral("format")).toString(), QStringLiteral("korvex-line-report"));
    QCOMPARE(root.value(QStringLiteral("version")).toInt(), 1);
    const QJsonArray devices = root.value(QStringLiteral("devices")).toArray();
    QCOMPARE(devices.size(), report.devices.size());
    const QJsonObject refused = devices.at(1).toObject();
    // An empty serial and absent reported checksums both come out as JSON null, not as "" or [].
    QVERIFY(refused.value(QStringLiteral("serial")).isNull());
    QVERIFY(refused.value(QStringLiteral("mapChecksumsReported")).isNull());
    QCOMPARE(refused.value(QStringLiteral("mmsiAfter")).toString(), QStringLiteral("887210002"));
    const QJsonArray steps = refused.value(QStringLiteral("steps")).toArray();
    QCOMPARE(steps.size(), kLineStepCount);
    // Each device's steps array follows the lineSteps() table, one entry per step carrying its id.
    for (int i = 0; i < kLineStepCount; ++i)
        QCOMPARE(steps.at(i).toObject().value(QStringLiteral("id")).toString(),
                 QLatin1String(lineSteps()[std::size_t(i)].id));
    // Indexing by int(LineStep::Write) relies on the steps array being in the same order as the
    // LineStep enum.
    const QJsonObject write = steps.at(int(LineStep::Write)).toObject();
    QCOMPARE(write.value(QStringLiteral("outcome")).toString(), QStringLiteral("failed"));
    QCOMPARE(write.value(QStringLiteral("reason")).toString(), report.devices.at(1).step(LineStep::Write).reason);
    QCOMPARE(write.value(QStringLiteral("durationMs")).toInteger(), 6580);
    const QJsonArray expected = devices.at(0).toObject().value(QStringLiteral("mapChecksumsExpected")).toArray();
    QCOMPARE(expected.size(), WirePageCount);
    QCOMPARE(expected.at(1).toString(), QStringLiteral("0257"));
    // The stopped device's report step was never run, so it has no duration.
    QVERIFY(devices.at(2)
                .toObject()
                .value(QStringLiteral("steps"))
                .toArray()
                .at(5)
                .toObject()
                .value(QStringLiteral("durationMs"))
                .isNull());
}

void TestLineReport::columnsFollowTheStepTable()
{
    const QStringList columns = linereportcsv::columns();
    // The step columns start right after verdict_reason. Each step gets three columns in table
    // order: <column>, <column>_reason, <column>_ms.
    qsizetype at = columns.indexOf(QStringLiteral("verdict_reason"));
    QVERIFY(at > 0);
    for (const LineStepRow &row : lineSteps()) {
        const QString column = QLatin1String(row.column);
        QCOMPARE(columns.mid(at + 1, 3),
                 (QStringList{column, column + QStringLiteral("_reason"), column + QStringLiteral("_ms")}));
        at += 3;
    }
    // at ends on the last index, so no column follows the last step's _ms column.
    QCOMPARE(at, columns.size() - 1);
}

void TestLineReport::savedWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    // An existing file with other content must be wholly replaced by save, not appended to.
    QVERIFY(writeAll(path, "an older report"));
    QString error;
    const QByteArray csv = linereportcsv::write(reporttest::exampleReport());
    QVERIFY2(linereport::save(path, csv, &error), qPrintable(error));
    QCOMPARE(readAll(path), csv);
    // Saving into a folder that does not exist must fail, with an error message naming the file.
    QVERIFY(!linereport::save(dir.filePath(QStringLiteral("no/such/folder/run.csv")), csv, &error));
    QVERIFY2(error.contains(QStringLiteral("run.csv")), qPrintable(error));
}

KORVEX_TEST_GUILESS_MAIN(tst_line_report, TestLineReport)
#include "tst_line_report.moc"
