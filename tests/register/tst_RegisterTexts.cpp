// The texts the register reads: the connection of the shared register
// (refusing a password and whatever the driver would not pass on
// faithfully), the canonical settings text and its digest, and the stored
// row of a record, which reads back only exactly as it was written.

#include "RegisterExamples.h"
#include "register/RecordRow.h"
#include "register/ServerConnection.h"
#include "register/SettingsDigest.h"

#include "support/TestCase.h"

#include <QTest>

class TestRegisterTexts : public QObject
{
    Q_OBJECT

private slots:
    void connectionsRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sslMode");
        QTest::addColumn<QString>("options");
        // Port 5432 and sslmode "prefer" are filled in, and a missing user stays empty.
        QTest::newRow("defaults") << "host=db.example dbname=korvex"
                                  << "db.example" << 5432 << "korvex"
                                  << ""
                                  << "prefer"
                                  << "";
        // connect_timeout, application_name and sslrootcert are accepted here. The expected
        // "options" is empty because the text sets none.
        QTest::newRow("all") << "host=10.0.0.5 port=6543 dbname=reg user=station1 sslmode=require "
                                "connect_timeout=3 application_name=line2 sslrootcert=/etc/ca.crt"
                             << "10.0.0.5" << 6543 << "reg"
                             << "station1"
                             << "require"
                             << "";
        // Blanks and tabs around "=" and between pairs are skipped.
        QTest::newRow("blanks around =") << "  host = db   dbname =reg\tuser= s  "
                                         << "db" << 5432 << "reg"
                                         << "s"
                                         << "prefer"
                                         << "";
        // Inside quotes, a backslash escapes a quote or a backslash, so the input's two
        // backslashes read as one.
        QTest::newRow("quoted with escapes") << "host=db dbname='my reg' user='o\\'brien' options='-c x=\\\\y'"
                                             << "db" << 5432 << "my reg"
                                             << "o'brien"
                                             << "prefer"
                                             << "-c x=\\y";
        // In an unquoted value, a backslash keeps the blank after it as part of the value.
        QTest::newRow("escape in a bare value") << "host=db dbname=a\\ b"
                                                << "db" << 5432 << "a b"
                                                << ""
                                                << "prefer"
                                                << "";
        // A folder path is accepted as the host, with sslmode "verify-full".
        QTest::newRow("socket folder") << "host=/run/postgresql dbname=reg sslmode=verify-full"
                                       << "/run/postgresql" << 5432 << "reg"
                                       << ""
                                       << "verify-full"
                                       << "";
    }

    void connectionsRead()
    {
        QFETCH(QString, text);
        const ServerConnectionParse parsed = parseServerConnection(text);
        QVERIFY2(parsed.connection, qPrintable(parsed.error));
        const ServerConnection &c = *parsed.connection;
        QTEST(c.host, "host");
        QTEST(c.port, "port");
        QTEST(c.database, "database");
        QTEST(c.user, "user");
        QTEST(c.sslMode, "sslMode");
        QTEST(c.options, "options");
        // Written and read again, it is the same connection.
        const ServerConnectionParse again = parseServerConnection(c.text());
        QVERIFY2(again.connection, qPrintable(c.text() + QStringLiteral(": ") + again.error));
        QCOMPARE(*again.connection, c);
        QVERIFY(!c.text().contains(QLatin1String("password")));
    }

    // The driver's options quote every value, so a blank or a quote in a
    // value cannot add a setting of its own.
    void driverOptionsQuoteEveryValue()
    {
        // The quoted database name contains "sslmode=disable" as text. It must stay part of the
        // name and not become a setting.
        const auto parsed =
            parseServerConnection(QStringLiteral("host=db dbname='x sslmode=disable' user='a\\'b' options='-c a=b'"));
        QVERIFY2(parsed.connection, qPrintable(parsed.error));
        // Every value is single-quoted with its quotes escaped. Missing ones are filled with the
        // defaults port 5432, sslmode prefer, connect_timeout 5 and application_name korvex.
        QCOMPARE(parsed.connection->libpqOptions(),
                 QStringLiteral("host='db' port='5432' dbname='x sslmode=disable' user='a\\'b' sslmode='prefer' "
                                "connect_timeout='5' options='-c a=b' application_name='korvex'"));
        // describe shows user@host:port/database.
        QCOMPARE(parsed.connection->describe(), QStringLiteral("a'b@db:5432/x sslmode=disable"));
    }

    void connectionsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("secret"); // a text the message must not repeat
        // Every password row must point to the password file instead.
        const QString pgpass = QStringLiteral("~/.pgpass");
        QTest::newRow("password") << "host=db dbname=reg user=s password=hunter2" << pgpass << "hunter2";
        QTest::newRow("quoted password") << "host=db password = 'two words' dbname=reg" << pgpass << "two words";
        // A password is refused even when it is empty.
        QTest::newRow("empty password") << "host=db dbname=reg password=''" << pgpass << "";
        // An unknown key is refused and named in quotes. The value after it is never echoed.
        QTest::newRow("misspelt password") << "host=db dbname=reg pasword=hunter2"
                                           << "\"pasword\""
                                           << "hunter2";
        QTest::newRow("bare word") << "host=db dbname=reg hunter"
                                   << "without \"=\""
                                   << "hunter";
        QTest::newRow("not a key") << "host=db dbname=reg pass2=hunter"
                                   << "not a list of key=value pairs"
                                   << "hunter";
        QTest::newRow("URI") << "postgresql://s:hunter2@db/reg"
                             << "not as a URI"
                             << "hunter2";
        QTest::newRow("empty") << "   "
                               << "is empty"
                               << "";
        QTest::newRow("no host") << "dbname=reg"
                                 << "names no host"
                                 << "";
        QTest::newRow("no database") << "host=db"
                                     << "names no database"
                                     << "";
        // Modes that can end in an unencrypted connection are refused, and the error names the
        // modes that are allowed.
        QTest::newRow("unencrypted") << "host=db dbname=reg sslmode=disable"
                                     << "Use prefer, require"
                                     << "";
        QTest::newRow("allow") << "host=db dbname=reg sslmode=allow"
                               << "Use prefer, require"
                               << "";
        QTest::newRow("port zero") << "host=db dbname=reg port=0"
                                   << "from 1 to 65535"
                                   << "";
        QTest::newRow("port too high") << "host=db dbname=reg port=65536"
                                       << "from 1 to 65535"
                                       << "";
        // A list of ports is not a number, so it falls under the range check.
        QTest::newRow("port list") << "host=db dbname=reg port=5432,5433"
                                   << "from 1 to 65535"
                                   << "";
        // connect_timeout=0 would wait forever, so the value must be from 1 to 600 seconds.
        QTest::newRow("endless wait") << "host=db dbname=reg connect_timeout=0"
                                      << "from 1 to 600"
                                      << "";
        QTest::newRow("twice") << "host=db dbname=reg host=other"
                               << "\"host\" twice"
                               << "";
        QTest::newRow("unclosed quote") << "host=db dbname='reg"
                                        << "no closing quote"
                                        << "";
        QTest::newRow("semicolon") << "host=db dbname=reg;drop"
                                   << "semicolon"
                                   << "";
        QTest::newRow("control character") << "host=db dbname='re\x01g'"
                                           << "control character"
                                           << "";
        // "service" is refused, since it would take settings from a service file instead of this
        // text.
        QTest::newRow("service file") << "service=korvex"
                                      << "\"service\""
                                      << "";
    }

    void connectionsRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, says);
        QFETCH(QString, secret);
        const ServerConnectionParse parsed = parseServerConnection(text);
        QVERIFY(!parsed.connection);
        QVERIFY2(parsed.error.contains(says), qPrintable(parsed.error));
        // An empty text is contained in every text, so the check is skipped when there is nothing
        // secret.
        if (!secret.isEmpty())
            QVERIFY2(!parsed.error.contains(secret), qPrintable(parsed.error));
        if (says == QLatin1String("~/.pgpass")) {
            // Where the password goes instead.
            QVERIFY(parsed.error.contains(QLatin1String("PGPASSFILE")));
            QVERIFY(parsed.error.contains(QLatin1String("PGPASSWORD")));
        }
    }

    void settingsDigestIsCanonical()
    {
        const QList<SettingPair> settings{{QStringLiteral("ShipName"), QStringLiteral("NORDSTERN")},
                                          {QStringLiteral("MMSI"), QStringLiteral("211000001")},
                                          {QStringLiteral("GroupID"), QStringLiteral("000000002")}};
        // Pairs are sorted by key and written as key=value, one per line, each ending in a line
        // break.
        QCOMPARE(canonicalSettingsText(settings),
                 QStringLiteral("GroupID=000000002\nMMSI=211000001\nShipName=NORDSTERN\n"));
        // SHA-256 of that text, as sha256sum gives it.
        QCOMPARE(settingsDigest(settings),
                 QStringLiteral("b3f34357309fd686eac27e03b7e24482ae2f2b780e9afc782802f9f1efda2959"));
        // Reversing the list gives the same digest, so the order in which settings are read does
        // not matter.
        QList<SettingPair> reordered = settings;
        std::reverse(reordered.begin(), reordered.end());
        QCOMPARE(settingsDigest(reordered), settingsDigest(settings));
        QCOMPARE(settingsDigest({}),
                 QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    }

    // Lists that differ give different texts: no value can pass for a key,
    // a line or a value of another setting.
    void settingsDigestKeepsListsApart_data()
    {
        QTest::addColumn<QList<SettingPair>>("one");
        QTest::addColumn<QList<SettingPair>>("other");
        const auto pair = [](const char *k, const char *v) { return SettingPair(QLatin1String(k), QLatin1String(v)); };
        // Each row pairs two lists that a plain key=value join would make the same, such as "a=b"
        // with "c" against "a" with "b=c", which both give "a=b=c". The canonical text must keep
        // them apart.
        QTest::newRow("= in key or value")
            << QList<SettingPair>{pair("a=b", "c")} << QList<SettingPair>{pair("a", "b=c")};
        QTest::newRow("line break in value")
            << QList<SettingPair>{pair("a", "1\nb=2")} << QList<SettingPair>{pair("a", "1"), pair("b", "2")};
        // The escape used for a real line break must differ from a backslash followed by "n".
        QTest::newRow("escaped line break")
            << QList<SettingPair>{pair("a", "\\n")} << QList<SettingPair>{pair("a", "\n")};
        // A carriage return is kept, not trimmed.
        QTest::newRow("carriage return") << QList<SettingPair>{pair("a", "1\r")} << QList<SettingPair>{pair("a", "1")};
        // Keys keep their letter case.
        QTest::newRow("letter case") << QList<SettingPair>{pair("mmsi", "1")} << QList<SettingPair>{pair("MMSI", "1")};
        // A pair given twice is not merged into one.
        QTest::newRow("one pair twice") << QList<SettingPair>{pair("a", "1"), pair("a", "1")}
                                        << QList<SettingPair>{pair("a", "1")};
    }

    void settingsDigestKeepsListsApart()
    {
        QFETCH(QList<SettingPair>, one);
        QFETCH(QList<SettingPair>, other);
        // Both the text and its digest must differ.
        QVERIFY(canonicalSettingsText(one) != canonicalSettingsText(other));
        QVERIFY(settingsDigest(one) != settingsDigest(other));
    }

    void storedRowsReadBack()
    {
        for (const RegisterRecord &record : {fullExampleRecord(), plainExampleRecord()}) {
            // Writing a record to a row and reading it back must give the same record.
            const StoredRecord stored = storedRecord(record);
            const RecordRead read = recordFromStored(stored);
            QVERIFY2(read.record, qPrintable(read.error));
            QCOMPARE(*read.record, record);
        }
        // Absent values are NULL, not empty texts.
        const StoredRecord plain = storedRecord(plainExampleRecord());
        // recordColumns gives the position of each column in values. Absent values are
        // std::nullopt there, which stands for NULL.
        QCOMPARE(plain.values[recordColumns().indexOf(QStringLiteral("serial_number"))], std::nullopt);
        QCOMPARE(plain.values[recordColumns().indexOf(QStringLiteral("map_checksums"))], std::nullopt);
        // The checksums are stored as six upper-case four-digit hex numbers, joined by commas.
        QCOMPARE(storedRecord(fullExampleRecord()).values[recordColumns().indexOf(QStringLiteral("map_checksums"))],
                 QStringLiteral("1A2B,0000,FFFF,0001,0002,0003"));
    }

    void storedRowsRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value"); // "<NULL>" for NULL
        QTest::addColumn<QString>("says");
        // An id must be a lower-case UUID without braces.
        QTest::newRow("id in capitals") << "id"
                                        << "5D1B7C0E-3F2A-4C51-9A8E-0B6F4D2E7A11"
                                        << "UUID";
        QTest::newRow("id in braces") << "id"
                                      << "{5d1b7c0e-3f2a-4c51-9a8e-0b6f4d2e7a11}"
                                      << "UUID";
        QTest::newRow("no id") << "id"
                               << "<NULL>"
                               << "NULL";
        // A time must be UTC, end in "Z" and carry milliseconds. A valid date is needed as well.
        QTest::newRow("time without zone") << "recorded_at"
                                           << "2026-12-01T14:03:00.250"
                                           << "UTC time";
        QTest::newRow("time with offset") << "recorded_at"
                                          << "2026-12-01T15:03:00.250+01:00"
                                          << "UTC time";
        QTest::newRow("time in seconds") << "recorded_at"
                                         << "2026-12-01T14:03:00Z"
                                         << "UTC time";
        QTest::newRow("no such day") << "recorded_at"
                                     << "2026-02-30T14:03:00.250Z"
                                     << "UTC time";
        QTest::newRow("unknown action") << "action"
                                        << "map-erase"
                                        << "action";
        QTest::newRow("unknown ending") << "ending"
                                        << "aborted"
                                        << "ending";
        QTest::newRow("unknown outcome") << "outcome"
                                         << "ok"
                                         << "outcome";
        // Checksums must be upper-case hex, exactly six of them, each four digits wide.
        QTest::newRow("checksums in lower case") << "map_checksums"
                                                 << "1a2b,0000,ffff,0001,0002,0003"
                                                 << "hex";
        QTest::newRow("five checksums") << "map_checksums"
                                        << "1A2B,0000,FFFF,0001,0002"
                                        << "hex";
        QTest::newRow("checksum too wide") << "map_checksums"
                                           << "11A2B,0000,FFFF,0001,0002,0003"
                                           << "hex";
        // Digits in place of a level are refused as a code.
        QTest::newRow("a code for a level") << "access_level"
                                            << "1234"
                                            << "never a code";
        QTest::newRow("short digest") << "settings_digest"
                                      << "abc"
                                      << "SHA-256";
        QTest::newRow("no station") << "station"
                                    << ""
                                    << "station";
        QTest::newRow("NULL port") << "port"
                                   << "<NULL>"
                                   << "NULL";
    }

    void storedRowsRefused()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, says);
        StoredRecord stored = storedRecord(fullExampleRecord());
        const qsizetype at = recordColumns().indexOf(column);
        QVERIFY(at >= 0);
        // Only the chosen column is changed, so any refusal comes from that value alone.
        stored.values[at] = value == QLatin1String("<NULL>") ? std::nullopt : std::optional<QString>(value);
        const RecordRead read = recordFromStored(stored);
        QVERIFY(!read.record);
        QVERIFY2(read.error.contains(says), qPrintable(read.error));
    }

    void storedGroupsAndColumnsChecked()
    {
        StoredRecord stored = storedRecord(fullExampleRecord());
        // The second group of the full example is "Tamper". An unknown verdict is refused and the
        // error names the group.
        stored.groups[1].verdict = QStringLiteral("changed");
        QVERIFY(recordFromStored(stored).error.contains(QLatin1String("\"Tamper\"")));
        stored = storedRecord(fullExampleRecord());
        // Repeating a group gives two verdicts for it.
        stored.groups.append(stored.groups[0]);
        QVERIFY(recordFromStored(stored).error.contains(QLatin1String("two verdicts")));
        stored = storedRecord(fullExampleRecord());
        // A row with fewer values than there are columns is refused.
        stored.values.removeLast();
        QVERIFY(recordFromStored(stored).error.contains(QLatin1String("columns")));
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_register_texts, TestRegisterTexts)
#include "tst_RegisterTexts.moc"
