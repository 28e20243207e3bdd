/*
 * Tests the access-code store. It checks the PBKDF2-HMAC-SHA256 helper against fixed vectors, then
 * has AccessCodes check, create, replace and reject codes in a temporary config folder. Most cases
 * seed the folder with testcodes::seeded and pass testcodes::kIterations, so hashing stays cheap.
 * Two cases construct AccessCodes without a count and so run at its default. Each case makes its
 * own QTemporaryDir, so no file carries over from one case to the next. The file checks require a
 * salt-and-hash layout, owner-only permissions and no plaintext code.
 */
#include "config/AccessCodes.h"
#include "config/Pbkdf2.h"
#include "support/TestAccessCodes.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"
#include "support/TestMetaTypes.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Each private slot is one QtTest case, and a slot ending in _data supplies the rows for the slot
// of the same name.
class TestAccessCodes : public QObject
{
    Q_OBJECT

private slots:
    void pbkdf2KnownVectors_data();
    void pbkdf2KnownVectors();
    void factoryCodes_data();
    void factoryCodes();
    void firstUseWritesOwnerOnlyHashFile();
    void iterationCountChangesTheHash();
    void setCodeRoundTrip();
    void setCodeRefusals();
    void unreadableEntryOpensNothing();
    void unwritableFolderIsNamed();
};

void TestAccessCodes::pbkdf2KnownVectors_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("expectedHex");
    // Each row gives a password, a salt, a round count and the expected derived key as lowercase
    // hex; the key length requested follows from the hex length.
    QTest::newRow("1 round") << QByteArray("password") << QByteArray("salt") << 1
                             << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    QTest::newRow("2 rounds") << QByteArray("password") << QByteArray("salt") << 2
                              << QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
    QTest::newRow("4096 rounds") << QByteArray("password") << QByteArray("salt") << 4096
                                 << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // This row expects 80 hex digits, so 40 bytes are requested. That is more than one 32-byte
    // SHA-256 output, so a second output block must be produced and appended.
    QTest::newRow("two blocks, 40 bytes")
        << QByteArray("passwordPASSWORDpassword") << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
        << QByteArray("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9");
}

void TestAccessCodes::pbkdf2KnownVectors()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, expectedHex);
    // Two hex digits stand for one byte, so 64 digits request 32 bytes and 80 request 40. The
    // result is compared as QByteArray::toHex output, which is lowercase like the expected
    // strings.
    QCOMPARE(pbkdf2HmacSha256(password, salt, iterations, int(expectedHex.size() / 2)).toHex(), expectedHex);
}

void TestAccessCodes::factoryCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<AccessLevel>("level");
    QTest::newRow("service") << testcodes::kService << AccessLevel::Service;
    QTest::newRow("trace") << testcodes::kTrace << AccessLevel::Trace;
    // A null QString must give Lock, not an error, because factoryCodes also requires lastError to
    // stay empty.
    QTest::newRow("empty") << QString() << AccessLevel::Lock;
    // These rows, labelled as a mistype, a capital letter and capitals, must all give Lock, so
    // matching is exact and not case-folded.
    QTest::newRow("mistyped") << QStringLiteral("lanyard9kt") << AccessLevel::Lock;
    QTest::newRow("capital letter") << QStringLiteral("Lanyard9kit") << AccessLevel::Lock;
    QTest::newRow("trace in capitals") << QStringLiteral("VORTX") << AccessLevel::Lock;
}

// The codes compared exactly, on the factory codes stored at the test's
// iteration count.
void TestAccessCodes::factoryCodes()
{
    QFETCH(QString, text);
    QFETCH(AccessLevel, level);
    QTemporaryDir dir;
    // seeded writes the factory codes into the folder at kIterations, and the store only matches
    // them when it is read with that same count.
    AccessCodes codes(testcodes::seeded(dir.filePath("config")), testcodes::kIterations);
    QCOMPARE(codes.checkCode(text), level);
    // A wrong code is not an error: checkCode returns Lock while lastError stays empty.
    QCOMPARE(codes.lastError(), QString());
}

// The one test at the production iteration count: the factory hashes the
// program carries open the service and the trace level, from the file the
// first start writes.
void TestAccessCodes::firstUseWritesOwnerOnlyHashFile()
{
    QTemporaryDir dir;
    // No iteration count is given, so the constructor's default applies, and the file does not
    // exist until prepare writes it.
    AccessCodes codes(dir.filePath("config"));
    QVERIFY(!QFile::exists(codes.filePath()));
    QVERIFY2(codes.prepare(), qPrintable(codes.lastError()));
    QVERIFY(QFile::exists(codes.filePath()));
    // modeOf returns the permission bits; 0600 is read and write for the owner only.
    QCOMPARE(modeOf(codes.filePath()), 0600u);
    const QByteArray text = readAll(codes.filePath());
    QVERIFY(!text.contains(testcodes::kService.toUtf8()));
    QVERIFY(!text.contains(testcodes::kTrace.toUtf8()));
    // The whole file must match: CRLF line ends, a blank line between the sections, 32 hex digits
    // of salt (16 bytes) and 64 of hash (32 bytes), lowercase only, and nothing after the last
    // line end.
    const QRegularExpression layout(QStringLiteral("^\\[Service\\]\r\nSalt=[0-9a-f]{32}\r\nHash=[0-9a-f]{64}\r\n\r\n"
                                                   "\\[Trace\\]\r\nSalt=[0-9a-f]{32}\r\nHash=[0-9a-f]{64}\r\n$"));
    QVERIFY2(layout.match(QString::fromLatin1(text)).hasMatch(), text.constData());

    // A second tool run reads the file it finds.
    AccessCodes again(dir.filePath("config"));
    QCOMPARE(again.checkCode(testcodes::kService), AccessLevel::Service);
    QCOMPARE(again.checkCode(testcodes::kTrace), AccessLevel::Trace);
}

// A code stored at one iteration count does not open a store read with
// another: the count is part of the hash.
void TestAccessCodes::iterationCountChangesTheHash()
{
    QTemporaryDir dir;
    const QString folder = testcodes::seeded(dir.filePath("config"));
    QCOMPARE(AccessCodes(folder, testcodes::kIterations).checkCode(testcodes::kTrace), AccessLevel::Trace);
    // One round more than the seed used gives a different hash, so the same code falls to Lock.
    QCOMPARE(AccessCodes(folder, testcodes::kIterations + 1).checkCode(testcodes::kTrace), AccessLevel::Lock);
}

void TestAccessCodes::setCodeRoundTrip()
{
    QTemporaryDir dir;
    const QString folder = testcodes::seeded(dir.filePath("config"));
    AccessCodes codes(folder, testcodes::kIterations);
    QString error;
    QVERIFY2(codes.setCode(AccessLevel::Service, QStringLiteral("Harbour#42"), &error), qPrintable(error));
    QCOMPARE(codes.checkCode(QStringLiteral("Harbour#42")), AccessLevel::Service);
    // Once replaced, the old service code stops working in the same object.
    QCOMPARE(codes.checkCode(testcodes::kService), AccessLevel::Lock);

    // A new object rereads the file, which proves the new hash was written and not only kept in
    // memory.
    AccessCodes reread(folder, testcodes::kIterations);
    QCOMPARE(reread.checkCode(QStringLiteral("Harbour#42")), AccessLevel::Service);
    QCOMPARE(reread.checkCode(testcodes::kTrace), AccessLevel::Trace); // the other level is kept

    const QByteArray text = readAll(codes.filePath());
    QVERIFY(!text.contains("Harbour#42"));
    QCOMPARE(modeOf(codes.filePath()), 0600u);

    // The same code set again gets a fresh salt.
    QVERIFY(codes.setCode(AccessLevel::Service, QStringLiteral("Harbour#42"), &error));
    // The file changes although the code is the same, so setCode must draw a new salt on every
    // call; a reused salt would reproduce the same text.
    QVERIFY(readAll(codes.filePath()) != text);
}

void TestAccessCodes::setCodeRefusals()
{
    QTemporaryDir dir;
    AccessCodes codes(testcodes::seeded(dir.filePath("config")), testcodes::kIterations);
    QString error;
    // Lock cannot be given a code; only a nonempty error is required here, not its wording.
    QVERIFY(!codes.setCode(AccessLevel::Lock, QStringLiteral("x"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!codes.setCode(AccessLevel::Trace, QString(), &error));
    QVERIFY2(error.contains("empty"), qPrintable(error));
    // Giving trace the code that service already has is refused with a message about the codes
    // having to differ.
    QVERIFY(!codes.setCode(AccessLevel::Trace, testcodes::kService, &error));
    QVERIFY2(error.contains("differ"), qPrintable(error));
    // After all three refusals, the stored service code still opens Service.
    QCOMPARE(codes.checkCode(testcodes::kService), AccessLevel::Service);
}

void TestAccessCodes::unreadableEntryOpensNothing()
{
    QTemporaryDir dir;
    const QString folder = testcodes::seeded(dir.filePath("config"));
    const QString file = AccessCodes(folder).filePath();
    QByteArray text = readAll(file);
    const qsizetype hash = text.indexOf("Hash=");
    QVERIFY(hash > 0);
    // Overwrites the first four digits after the first Hash=, which per the layout belongs to
    // Service; the +5 skips the five characters of Hash=.
    text.replace(hash + 5, 4, "zz!!"); // the service hash is no hex any more
    QVERIFY(writeAll(file, text));
    AccessCodes damaged(folder, testcodes::kIterations);
    // The damaged entry opens nothing and sets an error, while the Trace entry still parses, so
    // one bad entry does not disable the other.
    QCOMPARE(damaged.checkCode(testcodes::kService), AccessLevel::Lock);
    QVERIFY(!damaged.lastError().isEmpty());
    QCOMPARE(damaged.checkCode(testcodes::kTrace), AccessLevel::Trace);
}

void TestAccessCodes::unwritableFolderIsNamed()
{
    QTemporaryDir dir;
    // A plain file named plain makes the folder plain/config impossible to create.
    QVERIFY(writeAll(dir.filePath("plain"), "not a folder"));
    // At the production count: the factory codes are what this run has.
    AccessCodes codes(dir.filePath("plain/config"));
    QVERIFY(!codes.prepare());
    // The failure message must name the folder that could not be made.
    QVERIFY2(codes.lastError().contains(dir.filePath("plain/config")), qPrintable(codes.lastError()));
    // The factory codes still work for this run.
    QCOMPARE(codes.checkCode(testcodes::kTrace), AccessLevel::Trace);
    QString error;
    // setCode fails too and names the same folder, since nothing can be stored there.
    QVERIFY(!codes.setCode(AccessLevel::Trace, QStringLiteral("Deck-7"), &error));
    QVERIFY2(error.contains(dir.filePath("plain/config")), qPrintable(error));
}

KORVEX_TEST_GUILESS_MAIN(tst_access_codes, TestAccessCodes)
#include "tst_access_codes.moc"
