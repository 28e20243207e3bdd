// The register's exports against their reference files, whole: a record
// with every field (commas, quotes, line breaks and a semicolon in its
// texts) and one with every optional field absent.

#include "RegisterExamples.h"
#include "register/RegisterExport.h"

#include "support/TestCase.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestRegisterFiles : public QObject
{
    Q_OBJECT

private slots:
    void writersMatchTheirReferences_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("json");
        QTest::newRow("CSV") << "records.csv" << false;
        QTest::newRow("JSON") << "records.json" << true;
    }

    void writersMatchTheirReferences()
    {
        QFETCH(QString, reference);
        QFETCH(bool, json);
        const QList<RegisterRecord> records{fullExampleRecord(), plainExampleRecord()};
        const QByteArray written = json ? recordsJson(records) : recordsCsv(records);
        const QString path = QStringLiteral(KORVEX_TEST_DATA "/register/") + reference;
        // KORVEX_UPDATE_GOLDEN=1 writes the reference files anew, for review.
        if (qEnvironmentVariableIsSet("KORVEX_UPDATE_GOLDEN"))
            QVERIFY(writeAll(path, written));
        QCOMPARE(written, readAll(path));
    }

    // What the JSON export holds reads back to the record's values.
    void jsonCarriesEveryField()
    {
        const QJsonDocument document =
            QJsonDocument::fromJson(recordsJson({fullExampleRecord(), plainExampleRecord()}));
        QVERIFY(document.isArray());
        const QJsonObject full = document.array().at(0).toObject();
        QCOMPARE(full.value(QLatin1String("serial_number")).toString(), QStringLiteral("SN123456789"));
        QCOMPARE(full.value(QLatin1String("groups")).toArray().size(), 3);
        QCOMPARE(
            full.value(QLatin1String("groups")).toArray().at(2).toObject().value(QLatin1String("reason")).toString(),
            QStringLiteral("no answer;\r\nskipped"));
        const QJsonObject plain = document.array().at(1).toObject();
        QVERIFY(plain.value(QLatin1String("serial_number")).isNull());
        QVERIFY(plain.value(QLatin1String("map_reference")).isNull());
        QVERIFY(plain.value(QLatin1String("map_checksums")).isNull());
        QCOMPARE(plain.value(QLatin1String("settings_digest")).toString(), QString());
        QCOMPARE(recordsJson({}), QByteArray("[\n]\n"));
        QCOMPARE(recordsCsv({}).count("\r\n"), 1);
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_register_files, TestRegisterFiles)
#include "tst_RegisterFiles.moc"
