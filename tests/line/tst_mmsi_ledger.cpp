// The MMSI ledger hands out each MMSI of a list once, across runs, crashes
// and processes: what was sent is recorded on the disk first, a process
// killed right after that leaves the MMSI used, and two processes at once
// never get the same one. Its file format is compared with its reference.

#include "line/LineReference.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"

#include "line/MmsiLedger.h"
#include "line/MmsiLedgerFile.h"

#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace ledgertest {

// Four MMSIs. The ledger hands them out in this order, first free one first.
const QStringList &fleet()
{
    static const QStringList list{"211000001", "211000002", "211000003", "211000004"};
    return list;
}

// Every call 1.5 s after the one before, from 10:15:00 UTC.
std::function<QDateTime()> steppingClock()
{
    // The shared_ptr lets every copy of the returned function advance one counter. The first call
    // gives 10:15:00.000, the second 10:15:01.500, and so on.
    auto next = std::make_shared<QDateTime>(QDate(2026, 12, 14), QTime(10, 15), Qt::UTC);
    return [next] {
        const QDateTime now = *next;
        *next = next->addMSecs(1500);
        return now;
    };
}

struct ListFolder
{
    explicit ListFolder(const QStringList &mmsis = fleet())
    {
        QVERIFY(dir.isValid());
        // Writes one MMSI per line, each ending in CR LF, in Latin-1.
        QVERIFY(writeAll(list(), mmsis.join(QStringLiteral("\r\n")).toLatin1() + "\r\n"));
    }
    QString list() const { return dir.filePath(QStringLiteral("fleet-mmsi.txt")); }
    // The ledger's path comes from the list's path through MmsiLedger::ledgerPath. Tests read and
    // write that file directly.
    QString ledger() const { return MmsiLedger::ledgerPath(list()); }

    QTemporaryDir dir;
};

// Fields in order: port, unit ID, serial. kPort1 has no serial.
const LineDevice kPort0{QStringLiteral("ttyUSB0"), QStringLiteral("970210001"), QStringLiteral("210000123")};
const LineDevice kPort1{QStringLiteral("ttyUSB1"), QStringLiteral("970210002"), QString()};

// The probe process: `korvex-ledger-probe LIST MODE PORT UNIT [COUNT]`.
void startProbe(QProcess &probe, const QStringList &arguments)
{
    // KORVEX_LEDGER_PROBE is the probe executable's path. A failed start fails the test with the
    // process's error text.
    probe.start(QStringLiteral(KORVEX_LEDGER_PROBE), arguments);
    QVERIFY2(probe.waitForStarted(10000), qPrintable(probe.errorString()));
}

} // namespace ledgertest

class TestMmsiLedger : public QObject
{
    Q_OBJECT

private slots:
    void fileIsItsReference();
    void linesReadBackAsWritten_data();
    void linesReadBackAsWritten();
    void brokenLinesAreNamed_data();
    void brokenLinesAreNamed();
    void sentIsNeverHandedOutAgain();
    void aPersonDecidesWhatWasNotConfirmed();
    void outcomeOnlyOfWhatWasSentThere();
    void processKilledAfterTheRecordLeavesItUsed();
    void twoProcessesAtOnceNeverShareAnMmsi();
    void aBrokenLedgerHandsOutNothing();
    void aLastLineCutOffIsCutAway();
    void aLastEventWithoutLineEndCounts();
    void aLedgerLockedElsewhereIsWaitedFor();
    void exhaustedListSaysSo();
};

void TestMmsiLedger::fileIsItsReference()
{
    ledgertest::ListFolder f;
    // The stepping clock gives every event a predictable time, so the ledger's bytes can match the
    // reference file.
    MmsiLedger ledger(f.list(), ledgertest::fleet(), ledgertest::steppingClock());
    QString error;
    QCOMPARE(ledger.reserve(ledgertest::kPort0).mmsi, std::optional<QString>(QStringLiteral("211000001")));
    // A port name with the separator and a line break in it stays one field.
    const LineDevice odd{QStringLiteral("SIM;2\r\n%"), QStringLiteral("970210002"), QString()};
    QCOMPARE(ledger.reserve(odd).mmsi, std::optional<QString>(QStringLiteral("211000002")));
    QVERIFY2(ledger.recordOutcome(QStringLiteral("211000001"), ledgertest::kPort0, true, QString(), &error),
             qPrintable(error));
    QVERIFY2(ledger.recordOutcome(QStringLiteral("211000002"), odd, false,
                                  QStringLiteral("the device reported 887210001; its identity is locked"), &error),
             qPrintable(error));
    // Released is a person's decision about an unconfirmed MMSI. It frees the MMSI for the next
    // reserve.
    QVERIFY2(ledger.decide(QStringLiteral("211000002"), MmsiLedger::Decision::Released,
                           QStringLiteral("checked on the device: it holds 887210001"), &error),
             qPrintable(error));
    // Released: the MMSI is the first free one again.
    QCOMPARE(ledger.reserve(ledgertest::kPort1).mmsi, std::optional<QString>(QStringLiteral("211000002")));
    KORVEX_COMPARE_LINE_REFERENCE(QStringLiteral("fleet-mmsi.txt.ledger"), readAll(f.ledger()));
}

void TestMmsiLedger::linesReadBackAsWritten_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("note");
    // Port and note are the free-text fields of a ledger line, so they carry the characters that
    // need escaping.
    QTest::newRow("plain") << "ttyUSB0"
                           << "";
    QTest::newRow("separator and escape sign") << "a;b%c"
                                               << "50% done; then lost";
    QTest::newRow("line breaks and tabs") << "COM3"
                                          << "first\r\nsecond\tthird";
    QTest::newRow("beyond ASCII") << "Hafen-Süd"
                                  << "Überprüft €";
    // Text that already looks like an escape must come back literally, which means a literal % has
    // to be escaped too.
    QTest::newRow("what looks like an escape") << "%3B"
                                               << "%%41";
}

void TestMmsiLedger::linesReadBackAsWritten()
{
    QFETCH(QString, port);
    QFETCH(QString, note);
    const MmsiLedgerEvent event{QDateTime(QDate(2026, 12, 14), QTime(10, 15, 2, 123), Qt::UTC),
                                MmsiState::NotConfirmed,
                                QStringLiteral("211000001"),
                                port,
                                QStringLiteral("970210001"),
                                QStringLiteral("210000123"),
                                note};
    const QByteArray line = mmsiledgerfile::lineOf(event);
    QVERIFY(line.endsWith("\r\n"));
    QCOMPARE(line.count("\r\n"), 1);
    // One CR LF at the end and six separators mean seven fields. Any ';' or line break inside port
    // or note must therefore have been escaped.
    QCOMPARE(line.count(';'), 6);
    const mmsiledgerfile::TLedgerRead read = mmsiledgerfile::parse(mmsiledgerfile::headerLine() + line, QString());
    QVERIFY(!read.problem);
    // Comparing whole events checks every field, down to the milliseconds of the time.
    QCOMPARE(read.events, QList<MmsiLedgerEvent>{event});
    QCOMPARE(read.lines, QList<int>{2});
}

void TestMmsiLedger::brokenLinesAreNamed_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("says");
    // Each bad line's error text must contain the given phrase. For example, a line with one
    // separator too few must mention "6 fields".
    QTest::newRow("a field missing") << QByteArray("2026-12-14T10:15:02.123Z;sent;211000001;ttyUSB0;970210001;")
                                     << "6 fields";
    QTest::newRow("no time") << QByteArray("yesterday;sent;211000001;ttyUSB0;970210001;;") << "UTC time";
    // A time without the Z suffix is refused as not UTC.
    QTest::newRow("a local time") << QByteArray("2026-12-14T10:15:02.123;sent;211000001;ttyUSB0;970210001;;")
                                  << "UTC time";
    QTest::newRow("unknown state") << QByteArray("2026-12-14T10:15:02.123Z;lost;211000001;ttyUSB0;970210001;;")
                                   << "state";
    QTest::newRow("MMSI of eight digits")
        << QByteArray("2026-12-14T10:15:02.123Z;sent;21100001;ttyUSB0;;;") << "nine digits";
    QTest::newRow("escape without digits")
        << QByteArray("2026-12-14T10:15:02.123Z;sent;211000001;tty%G1;;;") << "hexadecimal";
    // A % at the very end of a field has no digits after it, and is refused like a non-hex escape.
    QTest::newRow("escape cut short") << QByteArray("2026-12-14T10:15:02.123Z;sent;211000001;;;;50%") << "hexadecimal";
}

void TestMmsiLedger::brokenLinesAreNamed()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, says);
    const QByteArray good = "2026-12-14T10:15:00.000Z;sent;211000002;ttyUSB1;970210002;;\r\n";
    const mmsiledgerfile::TLedgerRead read =
        mmsiledgerfile::parse(mmsiledgerfile::headerLine() + good + line + "\r\n" + good, QStringLiteral("x.ledger"));
    QVERIFY(read.problem);
    QCOMPARE(read.problem->file, QStringLiteral("x.ledger"));
    QCOMPARE(read.problem->line, 3);
    QVERIFY2(read.problem->text.contains(says), qPrintable(read.problem->text));
}

void TestMmsiLedger::sentIsNeverHandedOutAgain()
{
    ledgertest::ListFolder f;
    {
        // This ledger object is destroyed after reserve with no outcome recorded. The Sent record
        // on disk must still keep 211000001 from being handed out again.
        MmsiLedger first(f.list(), ledgertest::fleet());
        QCOMPARE(first.reserve(ledgertest::kPort0).mmsi, std::optional<QString>(QStringLiteral("211000001")));
        // Nothing more recorded: the run ended, or the tool crashed, before the read-back.
    }
    MmsiLedger second(f.list(), ledgertest::fleet());
    QCOMPARE(second.reserve(ledgertest::kPort1).mmsi, std::optional<QString>(QStringLiteral("211000002")));
    QString error;
    QVERIFY(second.recordOutcome(QStringLiteral("211000002"), ledgertest::kPort1, false, QStringLiteral("no read-back"),
                                 &error));
    // Neither is handed out again, whatever came of it.
    MmsiLedger third(f.list(), ledgertest::fleet());
    QCOMPARE(third.reserve(ledgertest::kPort0).mmsi, std::optional<QString>(QStringLiteral("211000003")));
    // Three of the four MMSIs were sent at least once, leaving one free.
    QCOMPARE(third.freeCount(&error), std::optional<int>(1));
}

void TestMmsiLedger::aPersonDecidesWhatWasNotConfirmed()
{
    ledgertest::ListFolder f;
    MmsiLedger ledger(f.list(), ledgertest::fleet(), ledgertest::steppingClock());
    QString error;
    // The three reserves take the clock's first three times. The first, 10:15:00, is checked
    // below.
    ledger.reserve(ledgertest::kPort0);                                                  // 211000001, cut off
    ledger.reserve(ledgertest::kPort1);                                                  // 211000002, not confirmed
    ledger.reserve({QStringLiteral("ttyUSB2"), QStringLiteral("970210003"), QString()}); // 211000003, assigned
    QVERIFY(
        ledger.recordOutcome(QStringLiteral("211000002"), ledgertest::kPort1, false, QStringLiteral("locked"), &error));
    QVERIFY(ledger.recordOutcome(QStringLiteral("211000003"),
                                 {QStringLiteral("ttyUSB2"), QStringLiteral("970210003"), QString()}, true, QString(),
                                 &error));

    // undecided lists Sent events with no outcome and NotConfirmed ones, in file order. The
    // assigned 211000003 is not among them. It gives nullopt with the error filled when the ledger
    // cannot be read.
    const std::optional<QList<MmsiLedgerEvent>> open = ledger.undecided(&error);
    QVERIFY2(open, qPrintable(error));
    QCOMPARE(open->size(), 2);
    // With port, unit and time, in the order they happened.
    QCOMPARE(open->at(0).mmsi, QStringLiteral("211000001"));
    QCOMPARE(open->at(0).state, MmsiState::Sent);
    QCOMPARE(open->at(0).port, ledgertest::kPort0.port);
    QCOMPARE(open->at(0).unitId, ledgertest::kPort0.unitId);
    QCOMPARE(open->at(0).serial, ledgertest::kPort0.serial);
    QCOMPARE(open->at(0).time, QDateTime(QDate(2026, 12, 14), QTime(10, 15), Qt::UTC));
    QCOMPARE(open->at(1).mmsi, QStringLiteral("211000002"));
    QCOMPARE(open->at(1).state, MmsiState::NotConfirmed);
    QCOMPARE(open->at(1).note, QStringLiteral("locked"));
    // assignedTo looks up by unit ID. An MMSI that was not confirmed counts as assigned to no one.
    QCOMPARE(ledger.state(&error)->assignedTo(QStringLiteral("970210003")),
             std::optional<QString>(QStringLiteral("211000003")));
    QVERIFY(!ledger.state(&error)->assignedTo(QStringLiteral("970210002"))); // not confirmed
    // Devices without a unit ID are not told apart.
    const MmsiLedgerState unnamed(
        {{QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC), MmsiState::Assigned, QStringLiteral("211000004"),
          QStringLiteral("ttyUSB3"), QStringLiteral("000000000"), QString(), QString()}});
    QVERIFY(!unnamed.assignedTo(QStringLiteral("000000000")));

    // Decided: one held by its device, the other free again.
    QVERIFY(
        ledger.decide(QStringLiteral("211000001"), MmsiLedger::Decision::Assigned, QStringLiteral("read out"), &error));
    QVERIFY(
        ledger.decide(QStringLiteral("211000002"), MmsiLedger::Decision::Released, QStringLiteral("not held"), &error));
    QCOMPARE(ledger.undecided(&error)->size(), 0);
    QCOMPARE(ledger.state(&error)->assignedTo(ledgertest::kPort0.unitId),
             std::optional<QString>(QStringLiteral("211000001")));
    // 211000001 is now assigned, so the released 211000002 is the first free MMSI.
    QCOMPARE(ledger.reserve(ledgertest::kPort1).mmsi, std::optional<QString>(QStringLiteral("211000002")));
    // Nothing waits for a decision about an assigned MMSI.
    QVERIFY(!ledger.decide(QStringLiteral("211000003"), MmsiLedger::Decision::Released, QString(), &error));
    QVERIFY2(error.contains(QStringLiteral("211000003")), qPrintable(error));
}

void TestMmsiLedger::outcomeOnlyOfWhatWasSentThere()
{
    ledgertest::ListFolder f;
    MmsiLedger ledger(f.list(), ledgertest::fleet());
    QString error;
    // An outcome for an MMSI that was never sent is refused.
    QVERIFY(!ledger.recordOutcome(QStringLiteral("211000004"), ledgertest::kPort0, true, QString(), &error));
    QCOMPARE(ledger.reserve(ledgertest::kPort0).mmsi, std::optional<QString>(QStringLiteral("211000001")));
    const QByteArray before = readAll(f.ledger());
    // Another port's read-back does not confirm it.
    QVERIFY(!ledger.recordOutcome(QStringLiteral("211000001"), ledgertest::kPort1, true, QString(), &error));
    QVERIFY2(error.contains(QStringLiteral("ttyUSB1")), qPrintable(error));
    QVERIFY(ledger.recordOutcome(QStringLiteral("211000001"), ledgertest::kPort0, true, QString(), &error));
    // Once the outcome is recorded there is none to record.
    QVERIFY(
        !ledger.recordOutcome(QStringLiteral("211000001"), ledgertest::kPort0, false, QStringLiteral("again"), &error));
    // The refused ones recorded nothing: the sending and its one outcome.
    const mmsiledgerfile::TLedgerRead read = mmsiledgerfile::parse(readAll(f.ledger()), f.ledger());
    // The refused calls appended nothing: the file still starts with the bytes from before, and it
    // holds only the send and its one outcome.
    QVERIFY(readAll(f.ledger()).startsWith(before));
    QCOMPARE(read.events.size(), 2);
    QCOMPARE(read.events.at(1).state, MmsiState::Assigned);
}

void TestMmsiLedger::processKilledAfterTheRecordLeavesItUsed()
{
    ledgertest::ListFolder f;
    QProcess probe;
    ledgertest::startProbe(
        probe, {f.list(), QStringLiteral("reserve"), QStringLiteral("ttyUSB7"), QStringLiteral("970210007")});
    // The probe prints the MMSI only after reserve has returned, so by then the Sent event is on
    // disk.
    QVERIFY(probe.waitForReadyRead(20000));
    const QString sent = QString::fromLatin1(probe.readLine()).trimmed();
    QCOMPARE(sent, QStringLiteral("211000001"));
    // Killed the moment the MMSI is recorded, before anything else happens.
    probe.kill(); // SIGKILL
    QVERIFY(probe.waitForFinished(10000));
    QCOMPARE(probe.exitStatus(), QProcess::CrashExit);

    MmsiLedger again(f.list(), ledgertest::fleet());
    QCOMPARE(again.reserve(ledgertest::kPort0).mmsi, std::optional<QString>(QStringLiteral("211000002")));
    QString error;
    const std::optional<QList<MmsiLedgerEvent>> open = again.undecided(&error);
    QVERIFY2(open, qPrintable(error));
    // The killed probe's MMSI and this test's 211000002 both wait for a decision, in the order
    // they were sent.
    QCOMPARE(open->size(), 2); // the killed one's and ours, both without outcome
    QCOMPARE(open->at(0).mmsi, sent);
    QCOMPARE(open->at(0).port, QStringLiteral("ttyUSB7"));
    QCOMPARE(open->at(0).unitId, QStringLiteral("970210007"));
    QVERIFY(open->at(0).time.isValid());
    // After SIGKILL nothing cleans up. No lock file being left means reserve had released the lock
    // before the probe printed.
    QVERIFY(!QFileInfo::exists(f.ledger() + QStringLiteral(".lock")));
}

void TestMmsiLedger::twoProcessesAtOnceNeverShareAnMmsi()
{
    QStringList many;
    // Builds 60 nine-digit MMSIs, 211000100 to 211000159, by padding i to two digits.
    for (int i = 0; i < 60; ++i)
        many << QStringLiteral("2110001%1").arg(i, 2, 10, QLatin1Char('0'));
    ledgertest::ListFolder f(many);
    // Each turn holds the ledger 20 ms between reading it and recording
    // the MMSI: without the lock the two probes' turns overlap and both
    // take the same free MMSI.
    constexpr int kEach = 12;
    const QString hold = QStringLiteral("20");
    QProcess a, b;
    ledgertest::startProbe(a, {f.list(), QStringLiteral("race"), QStringLiteral("ttyUSB0"), QStringLiteral("970210001"),
                               QString::number(kEach), hold});
    ledgertest::startProbe(b, {f.list(), QStringLiteral("race"), QStringLiteral("ttyUSB1"), QStringLiteral("970210002"),
                               QString::number(kEach), hold});
    // Both start at once (written out now, not when each is waited for).
    a.write("go\n");
    b.write("go\n");
    QVERIFY(a.waitForBytesWritten(10000));
    QVERIFY(b.waitForBytesWritten(10000));
    QVERIFY(a.waitForFinished(60000));
    QVERIFY(b.waitForFinished(60000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    const QStringList fromA = QString::fromLatin1(a.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList fromB = QString::fromLatin1(b.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(fromA.size(), kEach);
    QCOMPARE(fromB.size(), kEach);
    const QSet<QString> all = QSet<QString>(fromA.cbegin(), fromA.cend()) + QSet<QString>(fromB.cbegin(), fromB.cend());
    // 24 distinct MMSIs from 24 prints means no MMSI was handed to both probes.
    QCOMPARE(all.size(), 2 * kEach);
    // The ledger holds the same, each MMSI sent once, to the port that printed it.
    const mmsiledgerfile::TLedgerRead read = mmsiledgerfile::parse(readAll(f.ledger()), f.ledger());
    QVERIFY(!read.problem);
    // Only sends were recorded, one event per printed MMSI.
    QCOMPARE(read.events.size(), 2 * kEach);
    for (const MmsiLedgerEvent &e : read.events)
        QVERIFY(e.port == QLatin1String("ttyUSB0") ? fromA.contains(e.mmsi) : fromB.contains(e.mmsi));
    // Handed out in list order: the first of the list.
    QCOMPARE(all, QSet<QString>(many.cbegin(), many.cbegin() + 2 * kEach));
}

void TestMmsiLedger::aBrokenLedgerHandsOutNothing()
{
    ledgertest::ListFolder f;
    const QByteArray broken = mmsiledgerfile::headerLine() + "2026-12-14T10:15:00.000Z;sent;211000001;ttyUSB0;;;\r\n"
                            + "2026-12-14T10:16:00.000Z;sent;2110000;ttyUSB1;;;\r\n";
    QVERIFY(writeAll(f.ledger(), broken));
    MmsiLedger ledger(f.list(), ledgertest::fleet());
    const MmsiLedger::Reserved reserved = ledger.reserve(ledgertest::kPort0);
    QVERIFY(!reserved.mmsi);
    // reserve gives no MMSI, and its error names the ledger's native path and the line. The file
    // is left byte for byte as it was.
    QVERIFY2(reserved.error.contains(QDir::toNativeSeparators(f.ledger()) + QStringLiteral(", line 3")),
             qPrintable(reserved.error));
    QCOMPARE(readAll(f.ledger()), broken);
}

void TestMmsiLedger::aLastLineCutOffIsCutAway()
{
    ledgertest::ListFolder f;
    const QByteArray whole = mmsiledgerfile::headerLine() + "2026-12-14T10:15:00.000Z;sent;211000001;ttyUSB0;;;\r\n";
    // The machine stopped while the next line was written.
    QVERIFY(writeAll(f.ledger(), whole + "2026-12-14T10:16:00.000Z;se"));
    MmsiLedger ledger(f.list(), ledgertest::fleet(), ledgertest::steppingClock());
    QCOMPARE(ledger.reserve(ledgertest::kPort1).mmsi, std::optional<QString>(QStringLiteral("211000002")));
    // The cut-off text is gone, and the new send follows the whole line. Its time is the clock's
    // first value, 10:15:00.000.
    QCOMPARE(readAll(f.ledger()), whole + "2026-12-14T10:15:00.000Z;sent;211000002;ttyUSB1;970210002;;\r\n");
}

void TestMmsiLedger::aLastEventWithoutLineEndCounts()
{
    ledgertest::ListFolder f;
    // Unlike the cut-off case, this last line is complete and lacks only its CR LF, so it is kept
    // as an event.
    const QByteArray written = mmsiledgerfile::headerLine() + "2026-12-14T10:15:00.000Z;sent;211000001;ttyUSB0;;;";
    QVERIFY(writeAll(f.ledger(), written));
    MmsiLedger ledger(f.list(), ledgertest::fleet(), ledgertest::steppingClock());
    QCOMPARE(ledger.reserve(ledgertest::kPort1).mmsi, std::optional<QString>(QStringLiteral("211000002")));
    // A CR LF is added after the kept line before the new event. 211000001 stays used.
    QCOMPARE(readAll(f.ledger()), written + "\r\n" + "2026-12-14T10:15:00.000Z;sent;211000002;ttyUSB1;970210002;;\r\n");
}

void TestMmsiLedger::aLedgerLockedElsewhereIsWaitedFor()
{
    ledgertest::ListFolder f;
    MmsiLedger ledger(f.list(), ledgertest::fleet());
    // Only 300 ms of waiting for the lock, so the refusal comes quickly.
    ledger.setLockTimeoutMs(300);
    QLockFile other(f.ledger() + QStringLiteral(".lock"));
    QVERIFY(other.tryLock());
    const MmsiLedger::Reserved refused = ledger.reserve(ledgertest::kPort0);
    QVERIFY(!refused.mmsi);
    QVERIFY2(refused.error.contains(QStringLiteral("in use by another program")), qPrintable(refused.error));
    // While the lock is held elsewhere, reserve does not even create the ledger file.
    QVERIFY(!QFileInfo::exists(f.ledger()));
    other.unlock();
    // Once the other lock is released, the same ledger object reserves normally.
    QCOMPARE(ledger.reserve(ledgertest::kPort0).mmsi, std::optional<QString>(QStringLiteral("211000001")));
}

void TestMmsiLedger::exhaustedListSaysSo()
{
    ledgertest::ListFolder f({QStringLiteral("211000001")});
    // A list of one MMSI. After its first reserve, nothing is free.
    MmsiLedger ledger(f.list(), {QStringLiteral("211000001")});
    QVERIFY(ledger.reserve(ledgertest::kPort0).mmsi);
    const QByteArray before = readAll(f.ledger());
    const MmsiLedger::Reserved none = ledger.reserve(ledgertest::kPort1);
    QVERIFY(!none.mmsi);
    QVERIFY2(none.error.contains(QStringLiteral("Every MMSI of the list")), qPrintable(none.error));
    // A refused reserve leaves the ledger's bytes unchanged.
    QCOMPARE(readAll(f.ledger()), before);
}

KORVEX_TEST_GUILESS_MAIN(tst_mmsi_ledger, TestMmsiLedger)
#include "tst_mmsi_ledger.moc"
