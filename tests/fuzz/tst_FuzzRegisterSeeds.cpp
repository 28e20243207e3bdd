// The fuzzer's register seeds through its register part: each reads as
// what it was made for, and the part's checks hold for it; a seed cut
// short or altered byte by byte is read or refused, never a broken check.

#include "support/TestCase.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdint>

int fuzzRegisterTexts(const std::uint8_t *data, std::size_t size);

class TestFuzzRegisterSeeds : public QObject
{
    Q_OBJECT

private slots:
    void seedReads_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<int>("read"); // 1: a connection, 2: a record's row
        QTest::newRow("connection") << "register-connection" << 1;
        QTest::newRow("row") << "register-row" << 2;
        QTest::newRow("row without optional values") << "register-row-plain" << 2;
    }

    void seedReads()
    {
        QFETCH(QString, seed);
        QFETCH(int, read);
        QFile file(QDir(QStringLiteral(KORVEX_FUZZ_SEEDS)).filePath(seed));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
        QCOMPARE(fuzzRegisterTexts(data, std::size_t(bytes.size())), read);
        for (qsizetype cut = 0; cut < bytes.size(); cut += 7)
            QVERIFY(fuzzRegisterTexts(data, std::size_t(cut)) >= 0);
        for (qsizetype at = 0; at < bytes.size(); at += 5) {
            QByteArray changed = bytes;
            changed[at] = char(changed[at] ^ 0x21);
            QVERIFY(fuzzRegisterTexts(reinterpret_cast<const std::uint8_t *>(changed.constData()),
                                      std::size_t(changed.size()))
                    >= 0);
        }
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_fuzz_register_seeds, TestFuzzRegisterSeeds)
#include "tst_FuzzRegisterSeeds.moc"
