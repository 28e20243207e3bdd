// How the update window words the size and duration of a transfer.

#include "firmware/TransferTimeText.h"
#include "support/TestCase.h"

#include <QTest>

class TestTransferText : public QObject
{
    Q_OBJECT

private slots:
    // Below a minute the text is whole seconds rounded up, negatives giving 0; from 60 s on it is
    // minutes and two-digit seconds, with no hours.
    void duration_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0 s";
        QTest::newRow("below zero") << qint64(-500) << "0 s";
        QTest::newRow("part of a second counts whole") << qint64(1) << "1 s";
        QTest::newRow("just below a minute") << qint64(59000) << "59 s";
        QTest::newRow("a minute") << qint64(60000) << "1:00 min";
        // 119001 ms rounds up to 120 s, so 2:00 min, not 1:59.
        QTest::newRow("rounded up into the next minute") << qint64(119001) << "2:00 min";
        // 120900 ms is 121 s, 2:01 min, the time the demo file's 132 blocks take.
        QTest::newRow("demo update") << qint64(120900) << "2:01 min";
        // 3723000 ms is 3723 s, 62 minutes and 3 seconds.
        QTest::newRow("over an hour") << qint64(3723000) << "62:03 min";
    }
    void duration()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(transfertext::duration(ms), text);
    }

    void summaryAndProgress()
    {
        QCOMPARE(transfertext::summary(132, 120900, 19200), QStringLiteral("132 blocks, about 2:01 min at 19200 baud"));
        QCOMPARE(transfertext::summary(1, 2300, 19200), QStringLiteral("1 block, about 3 s at 19200 baud"));
        // With no estimate or none left, only Qt's %p% placeholder remains; 83000 ms adds "1:23
        // min left".
        QCOMPARE(transfertext::progressFormat(std::nullopt), QStringLiteral("%p%"));
        QCOMPARE(transfertext::progressFormat(qint64(0)), QStringLiteral("%p%"));
        QCOMPARE(transfertext::progressFormat(qint64(83000)), QStringLiteral("%p%, 1:23 min left"));
        // Numbers never take the user's grouping or digits.
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(transfertext::summary(1234, 3723000, 19200),
                 QStringLiteral("1234 blocks, about 62:03 min at 19200 baud"));
        // The C locale is set back so later tests format as before.
        QLocale::setDefault(QLocale::c());
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_transfer_text, TestTransferText)
#include "tst_transfer_text.moc"
