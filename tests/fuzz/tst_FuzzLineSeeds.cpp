// The fuzzer's seeds for the production line's files through its part for
// them: the reference profile, MMSI list and ledger read as what they are
// (and are refused as the others), the checks of the part hold, and each
// cut short is read or refused without harm.

#include "FuzzLineFiles.h"
#include "support/TestCase.h"

#include <QFile>
#include <QTest>

class TestFuzzLineSeeds : public QObject
{
    Q_OBJECT

private slots:
    void seedReads_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<int>("profileValues");
        QTest::addColumn<int>("mmsis");
        QTest::addColumn<int>("events");
        QTest::newRow("profile") << "line.ini" << 5 << -1 << -1;
        QTest::newRow("MMSI list") << "fleet-mmsi.txt" << 0 << 4 << -1;
        QTest::newRow("ledger") << "fleet-mmsi.txt.ledger" << 0 << -1 << 6;
    }

    void seedReads()
    {
        QFETCH(QString, seed);
        QFETCH(int, profileValues);
        QFETCH(int, mmsis);
        QFETCH(int, events);
        QFile file(QStringLiteral(KORVEX_TEST_DATA "/line/") + seed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
        const LineFilesRead read = fuzzLineFiles(data, std::size_t(bytes.size()));
        QCOMPARE(read.profileValues, profileValues);
        QCOMPARE(read.mmsis, mmsis);
        QCOMPARE(read.events, events);
        for (qsizetype cut = 1; cut < bytes.size(); cut += 7)
            fuzzLineFiles(data, std::size_t(cut));
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_fuzz_line_seeds, TestFuzzLineSeeds)
#include "tst_FuzzLineSeeds.moc"
