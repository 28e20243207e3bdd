// Programming history: VEND,X ... VEND,W stores a new entry 0 and shifts the
// older ones; HIST n selects the entry the following queries report.

#include "SimTestSupport.h"
#include "support/TestCase.h"

#include <QTest>

using namespace simtest;

namespace {

// One programming as the tool's write brackets it.
void program(SimDevice &device, const QString &admin, const QString &name)
{
    // One programming is VEND,X, an SSD sentence carrying the name, an ADM with the admin and a
    // fixed timestamp, then VEND,W. Each must draw exactly one ACK. A failing QCOMPARE here
    // returns only from this helper, and the calling test is still marked failed.
    const QStringList bodies = {
        QStringLiteral("PKVX,VEND,X"),
        QStringLiteral("AISSD,,%1,0,0,0,0,0,AI").arg(name),
        QStringLiteral("PKVX,SET,ADM,%1,01.02.2026 10:00:00").arg(admin),
        QStringLiteral("PKVX,VEND,W"),
    };
    for (const QString &b : bodies)
        QCOMPARE(askBodies(device, b), QStringList{QStringLiteral("PKVX,RES,ACK")});
}

// mid(13) drops the 13 characters of "PKVX,RES,ADM,", leaving the admin and the timestamp.
// Anything other than exactly one answer gives an empty string, which no expected value matches.
QString admOf(SimDevice &device)
{
    const QStringList a = askBodies(device, QStringLiteral("PKVX,GET,ADM"));
    return a.size() == 1 ? a.constFirst().mid(13) : QString();
}

} // namespace

class TestSimHistory : public QObject
{
    Q_OBJECT

private slots:
    // Rows give a history entry and the admin and SSD name field expected when it is selected. The
    // field is 20 characters: the five-letter name padded with '@'.
    void entriesRotate_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("nameField");
        QTest::newRow("entry 0 is the last programming") << 0 << "THIRD"
                                                         << "NAME3@@@@@@@@@@@@@@@";
        QTest::newRow("entry 1 the one before") << 1 << "SECOND"
                                                << "NAME2@@@@@@@@@@@@@@@";
        QTest::newRow("entry 2 the oldest kept") << 2 << "FIRST"
                                                 << "NAME1@@@@@@@@@@@@@@@";
    }

    // The four programmings run oldest first, so the newest, THIRD, is entry 0 and each older one
    // is one entry further back.
    void entriesRotate()
    {
        QFETCH(int, entry);
        QFETCH(QString, admin);
        QFETCH(QString, nameField);
        SimDevice device(quickOptions());
        program(device, QStringLiteral("ZERO"), QStringLiteral("NAME0")); // shifted out by the three below
        program(device, QStringLiteral("FIRST"), QStringLiteral("NAME1"));
        program(device, QStringLiteral("SECOND"), QStringLiteral("NAME2"));
        program(device, QStringLiteral("THIRD"), QStringLiteral("NAME3"));

        QCOMPARE(askBodies(device, QStringLiteral("PKVX,HIST,%1").arg(entry)),
                 QStringList{QStringLiteral("PKVX,RES,ACK")});
        QCOMPARE(admOf(device), admin + QStringLiteral(",01.02.2026 10:00:00"));
        const QStringList ssd = askBodies(device, QStringLiteral("AIAIQ,SSD"));
        QCOMPARE(ssd.size(), 1);
        // The 20 characters starting at offset 14 of the SSD answer are where the padded name is
        // expected.
        QCOMPARE(ssd.constFirst().mid(14, 20), nameField);
    }

    // A HIST selection holds across repeated queries until another HIST changes it. A VEND,X after
    // HIST,1 drops the selection, so ADM reports the newest programming again.
    void selectionLastsUntilNextHistOrVend()
    {
        SimDevice device(quickOptions());
        program(device, QStringLiteral("OLD"), QStringLiteral("A"));
        program(device, QStringLiteral("NEW"), QStringLiteral("B"));
        askBodies(device, QStringLiteral("PKVX,HIST,1"));
        QVERIFY(admOf(device).startsWith(QLatin1String("OLD,")));
        QVERIFY(admOf(device).startsWith(QLatin1String("OLD,"))); // still selected
        askBodies(device, QStringLiteral("PKVX,HIST,0"));
        QVERIFY(admOf(device).startsWith(QLatin1String("NEW,")));
        askBodies(device, QStringLiteral("PKVX,HIST,1"));
        askBodies(device, QStringLiteral("PKVX,VEND,X"));
        QVERIFY(admOf(device).startsWith(QLatin1String("NEW,"))); // VEND ends the selection
    }

    // A SET without VEND,W is reported by GET at once. HIST,0 instead reports the stored entry 0,
    // which still holds 0200. After SET,RESET and a 3000 ms wait, the device is back in Normal
    // mode with the stored value, so the uncommitted 0900 is gone.
    void uncommittedSettingsAreLiveButNotKept()
    {
        SimDevice device(quickOptions());
        askBodies(device, QStringLiteral("PKVX,SET,GEOF,0900,1"));
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,GET,GEOF")),
                 QStringList{QStringLiteral("PKVX,RES,GEOF,0900,1")});
        askBodies(device, QStringLiteral("PKVX,HIST,0"));
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,GET,GEOF")),
                 QStringList{QStringLiteral("PKVX,RES,GEOF,0200,1")});
        // A restart loads what the last VEND,W wrote.
        askBodies(device, QStringLiteral("PKVX,SET,RESET"), 3000);
        QCOMPARE(device.mode(), SimDevice::Mode::Normal);
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,GET,GEOF")),
                 QStringList{QStringLiteral("PKVX,RES,GEOF,0200,1")});
    }

    // The second programming writes only a map and changes a single MCS sum. HIST,1 must still
    // report the earlier all-FFFF sums, so each entry keeps its own copy rather than reading live
    // values.
    void entriesKeepTheirMapSumsAndVersion()
    {
        SimDevice device(quickOptions());
        program(device, QStringLiteral("BEFORE"), QStringLiteral("A"));
        const QStringList mapRun = {
            QStringLiteral("PKVX,VEND,X"),
            QStringLiteral("PKVX,SET,MAP,3,0B4186,FFFFFF"),
            QStringLiteral("PKVX,VEND,W"),
        };
        for (const QString &b : mapRun)
            QCOMPARE(askBodies(device, b).size(), 1);
        askBodies(device, QStringLiteral("PKVX,HIST,1"));
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,GET,MCS")),
                 QStringList{QStringLiteral("PKVX,RES,MCS,FFFF,FFFF,FFFF,FFFF,FFFF,FFFF")});
        askBodies(device, QStringLiteral("PKVX,HIST,0"));
        QCOMPARE(askBodies(device, QStringLiteral("PKVX,GET,MCS")),
                 QStringList{QStringLiteral("PKVX,RES,MCS,FFFF,FFFF,FFFF,4185,FFFF,FFFF")});
    }

    // With ignoreHist set, HIST draws no answer at all, and ADM keeps reporting the latest
    // programming.
    void aDeviceIgnoringHistReportsLiveValues()
    {
        SimOptions o = quickOptions();
        o.ignoreHist = true;
        SimDevice device(o);
        program(device, QStringLiteral("ONE"), QStringLiteral("A"));
        program(device, QStringLiteral("TWO"), QStringLiteral("B"));
        QCOMPARE(ask(device, QStringLiteral("PKVX,HIST,1")), QStringList());
        QVERIFY(admOf(device).startsWith(QLatin1String("TWO,")));
    }

    // The write of the tool's defaults, command by command, is acknowledged
    // and read back with the same values after HIST,0.
    void defaultWriteReadsBack()
    {
        // Every command of the write must draw exactly one answer; its content is not checked
        // here. The readBack table then compares the full answer text of each query after HIST,0
        // selects the entry just written.
        SimDevice device(quickOptions());
        const QStringList write = {
            QStringLiteral("PKVX,VEND,X"),
            QStringLiteral("AISSD,,,0,0,0,0,0,AI"),
            QStringLiteral("AIVSD,90,,,,,,,,"),
            QStringLiteral("PKVX,SET,TAMPER,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,0x0000,L,0"),
            QStringLiteral("PKVX,SET,SECURE,0x5A3D,0x91E7,0x2D4B,0xC6B1,0x7F25,0x3E9F,0xA84D,0x6C13,0,1"),
            QStringLiteral("PKVX,SET,PROX,0300,0100,0060,1"),
            QStringLiteral("PKVX,SET,GEOF,0200,1"),
            QStringLiteral("PKVX,SET,RR,0100,0060"),
            QStringLiteral("PKVX,SET,GPSTP,0,2"),
            QStringLiteral("PKVX,SET,FREQ,2087,2088,P"),
            QStringLiteral("PKVX,SET,DEVICE,0"),
            QStringLiteral("PKVX,SET,MCS,FFFF,FFFF,FFFF,FFFF,FFFF,FFFF"),
            QStringLiteral("PKVX,SET,TPG,0,00000"),
            QStringLiteral("PKVX,SET,REF,EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448,1068"),
            QStringLiteral("PKVX,SET,IMO,000000000,887210001"),
            QStringLiteral("PKVX,SET,ADM,USER,12.12.2026 21:00:00"),
            QStringLiteral("PKVX,SET,CS,1"),
            QStringLiteral("PKVX,SET,HFPWR,1"),
            QStringLiteral("PKVX,SET,DSC,0"),
            QStringLiteral("PKVX,SET,BTM,0"),
            QStringLiteral("PKVX,SET,SATSETUP,0300,0"),
            QStringLiteral("PKVX,SET,SATNUMBER,"),
            QStringLiteral("PKVX,SET,SATEXPAND,01"),
            QStringLiteral("PKVX,SET,MSG27,0"),
            QStringLiteral("PKVX,SET,MARPIN,1,002,002,2021,2021"),
            QStringLiteral("PKVX,SET,MMSI,970210001"),
            QStringLiteral("PKVX,VEND,W"),
        };
        for (const QString &b : write)
            QCOMPARE(askBodies(device, b).size(), 1);
        askBodies(device, QStringLiteral("PKVX,HIST,0"));
        // Queries and expected answers are plain Latin-1 text, converted with fromLatin1 at
        // comparison time. The SATEXPAND query is sent with its trailing comma, as written.
        const struct
        {
            const char *query;
            const char *answer;
        } readBack[] = {
            {"PKVX,GET,MMSI", "PKVX,RES,MMSI,970210001,000000000,4.07,887210001"},
            {"PKVX,GET,PROX", "PKVX,RES,PROX,0300,0100,0060,1"},
            {"PKVX,GET,RR", "PKVX,RES,RR,0100,0060"},
            {"PKVX,GET,GPSTP", "PKVX,RES,GPSTP,0,2"},
            {"PKVX,GET,FREQ", "PKVX,RES,FREQ,2087,2088,P"},
            {"PKVX,GET,ADM", "PKVX,RES,ADM,USER,12.12.2026 21:00:00"},
            {"PKVX,GET,MARPIN", "PKVX,RES,MARPIN,1,002,002,2021,2021"},
            {"PKVX,GET,SATEXPAND,", "PKVX,RES,SATEXPAND,01"},
            {"PKVX,GET,TPG", "PKVX,RES,TPG,0,00000"},
        };
        for (const auto &r : readBack)
            QCOMPARE(askBodies(device, QString::fromLatin1(r.query)), QStringList{QString::fromLatin1(r.answer)});
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_sim_history, TestSimHistory)
#include "tst_sim_history.moc"
