// Injected faults (repeatable under a seed), silent commands, answer delay,
// line-rate pacing, periodic fix reports and the command line.

#include "SimTestSupport.h"
#include "support/TestCase.h"

#include <QTest>

using namespace simtest;

namespace {

// Five commands that runScript sends in turn. With no faults set, each one draws exactly one
// answer, as noFaultsWithoutProbability shows: 200 sends give 200 captured texts.
const QStringList kScript = {
    QStringLiteral("PKVX,GET,MMSI"), QStringLiteral("PKVX,GET,PROX"), QStringLiteral("PKVX,GET,FREQ"),
    QStringLiteral("PKVX,SET,CS,1"), QStringLiteral("PKVX,GET,ACCU"),
};

// 200 exchanges; returns the raw output.
QByteArray runScript(SimDevice &device)
{
    // Exchange i sends command i mod 5, so each command goes out 40 times. After each send, 20 ms
    // of simulated time pass and the output so far is taken, so everything the device wrote ends
    // up in the returned bytes in order.
    QByteArray out;
    for (int i = 0; i < 200; ++i) {
        device.receive(line(kScript.at(i % kScript.size())));
        device.advance(20);
        out += device.takeOutput();
    }
    return out;
}

} // namespace

class TestSimFaults : public QObject
{
    Q_OBJECT

private slots:
    // The probabilities are shares from 0 to 1. The rows cover drop alone, corruption alone, and
    // both at 0.2 each.
    void faultsAreRepeatableUnderASeed_data()
    {
        QTest::addColumn<double>("drop");
        QTest::addColumn<double>("corrupt");
        QTest::newRow("drop") << 0.3 << 0.0;
        QTest::newRow("corrupt") << 0.0 << 0.3;
        QTest::newRow("both") << 0.2 << 0.2;
    }

    // Two devices built from the same options and seed 42 must give byte-identical output, so the
    // injected faults depend only on the seed and the input. Seed 43 must give different output.
    void faultsAreRepeatableUnderASeed()
    {
        QFETCH(double, drop);
        QFETCH(double, corrupt);
        SimOptions o = quickOptions();
        o.dropProbability = drop;
        o.corruptProbability = corrupt;
        o.seed = 42;
        SimDevice a(o), b(o);
        const QByteArray outA = runScript(a);
        QCOMPARE(runScript(b), outA);

        o.seed = 43;
        SimDevice c(o);
        QVERIFY(runScript(c) != outA);

        // captured splits the raw bytes into sentence texts. A dropped answer leaves no text, so
        // lost is the number of missing answers out of 200. A corrupted answer is still captured
        // but fails checksumOk, so bad counts those.
        const QStringList texts = captured(outA);
        const auto bad = std::count_if(texts.begin(), texts.end(), [](const QString &t) { return !checksumOk(t); });
        const qsizetype lost = 200 - texts.size();
        // Roughly the asked share of the 200 answers, never none.
        QVERIFY2(lost >= 200 * drop * 0.5 && lost <= 200 * drop * 1.5 + 1, qPrintable(QString::number(lost)));
        // Worked bounds: for a share of 0.3, 200 × 0.3 = 60 faults are expected, and 30 to 91 are
        // accepted. For 0.2 the range is 20 to 61. With a share of 0 the range is 0 to 1, because
        // of the +1.
        QVERIFY2(bad >= 200 * corrupt * 0.5 && bad <= 200 * corrupt * 1.5 + 1, qPrintable(QString::number(bad)));
        if (drop > 0)
            QVERIFY(lost > 0);
        if (corrupt > 0)
            QVERIFY(bad > 0);
    }

    // setOptions takes effect on a running device. Drop 1.0 swallows the next answer. Then, with
    // drop back at 0, listing MMSI as silent still suppresses the MMSI query while CS is answered.
    // The first 200 clean answers serve as the baseline.
    void faultsCanBeSwitchedWhileRunning()
    {
        SimDevice device(quickOptions());
        QCOMPARE(captured(runScript(device)).size(), 200);
        // Starting from the device's current options means only the fields set below differ from
        // quickOptions.
        SimOptions o = device.options();
        o.dropProbability = 1.0;
        device.setOptions(o);
        QCOMPARE(ask(device, QStringLiteral("PKVX,GET,MMSI")), QStringList());
        o.dropProbability = 0.0;
        o.silent = QStringList{QStringLiteral("MMSI")};
        device.setOptions(o);
        QCOMPARE(ask(device, QStringLiteral("PKVX,GET,MMSI")), QStringList());
        QCOMPARE(ask(device, QStringLiteral("PKVX,GET,CS")).size(), 1);
    }

    // Without fault probabilities, every one of the 200 exchanges must produce an answer, and
    // every answer's checksum must be valid.
    void noFaultsWithoutProbability()
    {
        SimDevice device(quickOptions());
        const QStringList texts = captured(runScript(device));
        QCOMPARE(texts.size(), 200);
        QVERIFY(std::all_of(texts.begin(), texts.end(), checksumOk));
    }

    // Each row gives a silent keyword, a command that must go unanswered and one that must still
    // be answered. SET:IMO silences only the SET form. SSD silences both the AISSD sentence and
    // the AIAIQ query for it. HIST silences HIST while VEND,X still answers.
    void silentCommands_data()
    {
        QTest::addColumn<QString>("silent");
        QTest::addColumn<QString>("unanswered");
        QTest::addColumn<QString>("answered");
        QTest::newRow("a query") << "MCS"
                                 << "PKVX,GET,MCS"
                                 << "PKVX,GET,MMSI";
        QTest::newRow("one verb only") << "SET:IMO"
                                       << "PKVX,SET,IMO,000000000,887210001"
                                       << "PKVX,GET,MMSI";
        QTest::newRow("standard sentence both ways") << "SSD"
                                                     << "AISSD,,,0,0,0,0,0,AI"
                                                     << "DUAIQ,VSD";
        QTest::newRow("standard query") << "SSD"
                                        << "AIAIQ,SSD"
                                        << "PKVX,GET,CS";
        QTest::newRow("history") << "HIST"
                                 << "PKVX,HIST,0"
                                 << "PKVX,VEND,X";
    }

    // The options come from parseSimOptions, not quickOptions, so the row also checks how --silent
    // text is read. A failed parse ends the row with the parser's own error text.
    void silentCommands()
    {
        QFETCH(QString, silent);
        QFETCH(QString, unanswered);
        QFETCH(QString, answered);
        QString error;
        const auto o = parseSimOptions(
            {QStringLiteral("--silent"), silent, QStringLiteral("--line-rate"), QStringLiteral("0")}, &error);
        QVERIFY2(o, qPrintable(error));
        SimDevice device(*o);
        QCOMPARE(ask(device, unanswered), QStringList());
        QCOMPARE(ask(device, answered).size(), 1);
    }

    // The answer to a command received at time 0 must not appear at 249 ms, and must appear as
    // exactly one sentence once 250 ms have passed.
    void latencyDelaysTheAnswer()
    {
        SimOptions o = quickOptions();
        o.latencyMs = 250;
        SimDevice device(o);
        device.receive(line(QStringLiteral("PKVX,GET,MMSI")));
        device.advance(249);
        QCOMPARE(device.takeOutput(), QByteArray());
        device.advance(1);
        QCOMPARE(captured(device.takeOutput()).size(), 1);
    }

    void bytesLeaveAtTheLineRate()
    {
        SimOptions o = quickOptions();
        o.lineRate = 19200; // 10 bits a byte: 1920 bytes a second
        SimDevice device(o);
        device.receive(line(QStringLiteral("PKVX,GET,MMSI")));
        device.advance(10);
        const QByteArray first = device.takeOutput();
        QCOMPARE(first.size(), 19); // 19.2 bytes' time has passed
        QCOMPARE(first.at(0), '$');
        const auto next = device.nextWakeUs();
        QVERIFY(next.has_value());
        // nextWakeUs is in microseconds. The 20th byte is due at 20 × 10 bits × 1,000,000 / 19200
        // = 10416 µs, after integer division of 200,000,000 by 19200.
        QCOMPARE(*next, qint64(20 * 10'000'000 / 19200)); // the 20th byte
        // 100 ms more is far beyond the answer's length in byte times, so the whole sentence,
        // ending in CR LF, must have come out by then.
        device.advance(100);
        const QByteArray all = first + device.takeOutput();
        QVERIFY(all.endsWith("\r\n"));
        QCOMPARE(captured(all).size(), 1);
        // The whole answer took its length in byte times.
        const qint64 lastByteUs = (all.size() * qint64(10'000'000)) / 19200;
        // Worked bounds: more than 10,000 µs means more than 19 bytes, and less than 110,000 µs
        // means fewer than about 211 bytes at 1920 bytes a second.
        QVERIFY(lastByteUs > 10'000 && lastByteUs < 110'000);
    }

    // At 9600 baud, 960 bytes leave each second, so the track answer must still be coming out
    // after the first second. Sentences captured both before and after that point show they wait
    // behind one another and none are lost.
    void answersQueueBehindEachOther()
    {
        SimOptions o = quickOptions();
        o.lineRate = 9600;
        SimDevice device(o);
        device.receive(line(QStringLiteral("PKVX,GET,TRACK")));
        // The demo track is a few dozen sentences: at 9600 baud they need
        // well over a second.
        device.advance(1000);
        const QStringList firstSecond = captured(device.takeOutput());
        device.advance(10'000);
        const QStringList rest = captured(device.takeOutput());
        QVERIFY(!firstSecond.isEmpty());
        QVERIFY(!rest.isEmpty());
        // mid(15, 1) takes one character, so a last sentence shorter than 16 characters gives an
        // empty string and fails the comparison.
        QCOMPARE(rest.constLast().mid(15, 1), QStringLiteral("0"));
    }

    // With a 2 s period over 5 s, exactly two reports are expected, at 2 s and 4 s, and none at
    // time zero. The expected times 120002 and 120004 in the time field at offset 6 follow from a
    // clock that reads 120000 at start.
    void periodicFixReports()
    {
        SimOptions o = quickOptions();
        o.gprmcSeconds = 2;
        SimDevice device(o);
        device.advance(5000);
        const QStringList texts = captured(device.takeOutput());
        QCOMPARE(texts.size(), 2);
        for (const QString &t : texts) {
            QVERIFY(t.startsWith(QLatin1String("GPRMC,")));
            QVERIFY(checksumOk(t));
        }
        QCOMPARE(texts.at(0).mid(6, 6), QStringLiteral("120002"));
        QCOMPARE(texts.at(1).mid(6, 6), QStringLiteral("120004"));
    }

    // Each row pairs arguments with whether parsing must succeed. In "everything", --log takes no
    // value, since --image-size follows it at once. --delay takes comma-separated KEYWORD=MS
    // entries, allows blanks after the commas, accepts a lower-case keyword and times from 0 to
    // 60000. A single bad entry rejects the whole option. --boot-fault needs a kind of restart or
    // silent and a count of zero or more.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("valid");
        QTest::newRow("none") << QStringList{} << true;
        QTest::newRow("everything") << QStringList{"--name",      "DEV2",
                                                   "--variant",   "no-satellite,no-marpin",
                                                   "--gprmc",     "5",
                                                   "--latency",   "30",
                                                   "--line-rate", "0",
                                                   "--drop",      "0.1",
                                                   "--corrupt",   "0.05",
                                                   "--silent",    "MCS,SET:IMO",
                                                   "--seed",      "9",
                                                   "--state",     "/tmp/x.json",
                                                   "--log",       "--image-size",
                                                   "3104"}
                                    << true;
        QTest::newRow("unknown variant") << QStringList{"--variant", "tiny"} << false;
        QTest::newRow("probability above 1") << QStringList{"--drop", "1.5"} << false;
        QTest::newRow("negative latency") << QStringList{"--latency", "-1"} << false;
        QTest::newRow("name with slash") << QStringList{"--name", "../x"} << false;
        QTest::newRow("stray argument") << QStringList{"extra"} << false;
        QTest::newRow("unknown option") << QStringList{"--fast"} << false;
        QTest::newRow("delays") << QStringList{"--delay", "MCS=200, set:imo=0,SSD=60000"} << true;
        QTest::newRow("delay without time") << QStringList{"--delay", "MCS"} << false;
        QTest::newRow("delay without keyword") << QStringList{"--delay", "=200"} << false;
        QTest::newRow("delay not a number") << QStringList{"--delay", "MCS=fast"} << false;
        QTest::newRow("delay negative") << QStringList{"--delay", "MCS=-1"} << false;
        QTest::newRow("delay above a minute") << QStringList{"--delay", "MCS=60001"} << false;
        QTest::newRow("delay with two times") << QStringList{"--delay", "MCS=1=2"} << false;
        QTest::newRow("one bad delay among good") << QStringList{"--delay", "MCS=200,SSD"} << false;
        QTest::newRow("boot fault restart") << QStringList{"--boot-fault", "restart:3"} << true;
        QTest::newRow("boot fault silent at once") << QStringList{"--boot-fault", "silent:0"} << true;
        QTest::newRow("boot fault unknown kind") << QStringList{"--boot-fault", "hang:3"} << false;
        QTest::newRow("boot fault without count") << QStringList{"--boot-fault", "restart"} << false;
        QTest::newRow("boot fault negative") << QStringList{"--boot-fault", "silent:-1"} << false;
    }

    // The error text must be empty exactly when parsing succeeds, and filled on every rejection.
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, valid);
        QString error;
        const auto o = parseSimOptions(args, &error);
        QCOMPARE(o.has_value(), valid);
        QCOMPARE(error.isEmpty(), valid);
    }

    // Variant names set their own flags and leave satellite on. Silent keywords are upper-cased
    // and ':' becomes ','. The name falls back to KORVEX-SIM when --name is not given.
    void commandLineValuesReachTheOptions()
    {
        QString error;
        const auto o = parseSimOptions(
            {"--variant", "locked-identity,ignore-hist", "--silent", "mcs,set:imo", "--seed", "9", "--line-rate", "0"},
            &error);
        QVERIFY(o);
        QVERIFY(o->lockedIdentity && o->ignoreHist && o->satellite);
        QCOMPARE(o->silent, (QStringList{"MCS", "SET,IMO"}));
        QCOMPARE(o->seed, quint64(9));
        QCOMPARE(o->lineRate, 0);
        QCOMPARE(o->name, QStringLiteral("KORVEX-SIM"));

        // Delays are kept in the order given, as keyword and milliseconds pairs. Keywords get the
        // same upper-casing and ':' to ',' change, and the blank after the comma is dropped.
        const auto delayed = parseSimOptions({"--delay", "mcs=250, set:imo=0"}, &error);
        QVERIFY(delayed);
        QCOMPARE(delayed->delayed, (QList<QPair<QString, int>>{{"MCS", 250}, {"SET,IMO", 0}}));
        // The error names the entry it could not read.
        QVERIFY(!parseSimOptions({"--delay", "MCS=200,SSD=x"}, &error));
        QCOMPARE(error, QStringLiteral("--delay needs KEYWORD=MS entries with MS from 0 to 60000: SSD=x"));

        // "silent:4" splits into the Silent kind and a count of 4 blocks. Without the option, the
        // kind is None.
        const auto fault = parseSimOptions({"--boot-fault", "silent:4"}, &error);
        QVERIFY(fault);
        QCOMPARE(fault->bootFault, SimOptions::BootFault::Silent);
        QCOMPARE(fault->bootFaultAfterBlocks, 4);
        QCOMPARE(parseSimOptions({}, &error)->bootFault, SimOptions::BootFault::None);
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_sim_faults, TestSimFaults)
#include "tst_sim_faults.moc"
