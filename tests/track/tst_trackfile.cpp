// The track file: names, number format, the writer against a reference
// file, reading back, and what the reader does with bad lines.

#include "track/TrackFile.h"
#include "support/TestCase.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The arguments take longitude before latitude, while TKoord takes lat first; Second and the text
// fields keep their defaults.
TTrackData point(int year, int month, int day, int hour, int minute, double lon, double lat, bool tamper)
{
    TTrackData p;
    p.Year = year;
    p.Month = month;
    p.Day = day;
    p.Hour = hour;
    p.Minute = minute;
    p.Position = TKoord{lat, lon};
    p.Tamper = tamper;
    return p;
}

} // namespace

class TestTrackFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void names_data();
    void names();
    void coordinateText_data();
    void coordinateText();

    void writerMatchesReference();
    void emptyTrackWritesEmptyFile();
    void roundTrip();
    void unwritablePathReportsError();

    void readLine_data();
    void readLine();
    void malformedLine_data();
    void malformedLine();
    void errorNamesFileAndLine();
    void missingAndEmptyFile();

private:
    QTemporaryDir m_dir;
};

void TestTrackFile::initTestCase()
{
    // A locale with "," as decimal separator must change nothing.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // m_dir holds every file these tests write and is removed with the test object.
    QVERIFY(m_dir.isValid());
}

// The rows follow one rule: drop the last three characters and append "_Track.dat", so "Africa.za"
// gives "Africa", "Trip.map" keeps "Trip.", and the two-character "ab" leaves nothing.
void TestTrackFile::names_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("track");

    QTest::newRow("region map") << "C:/maps/Africa.za"
                                << "C:/maps/Africa_Track.dat";
    QTest::newRow("relative") << "Trip.my"
                              << "Trip_Track.dat";
    QTest::newRow("three-letter extension keeps the dot") << "/home/u/Trip.map"
                                                          << "/home/u/Trip._Track.dat";
    QTest::newRow("shorter than an extension") << "ab"
                                               << "_Track.dat";
}

void TestTrackFile::names()
{
    QFETCH(QString, map);
    QFETCH(QString, track);
    QCOMPARE(trackfile::fileName(map), track);
}

// The rows show the format: at most seven significant digits and at most six decimals, always
// printed with six decimals; 103.5083333 becomes 103.5083 and then 103.508300, while 0.1234567 is
// held to six decimals, 0.123457.
void TestTrackFile::coordinateText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("seven digits") << 8.123457 << "8.123457";
    QTest::newRow("padded to six decimals") << 53.12346 << "53.123460";
    QTest::newRow("eighth digit rounds") << 53.123456 << "53.123460";
    QTest::newRow("three integer digits") << 103.5083333333 << "103.508300";
    QTest::newRow("negative") << -33.9083333333 << "-33.908330";
    QTest::newRow("below one: six decimals") << -0.25 << "-0.250000";
    QTest::newRow("below one rounds at the sixth decimal") << 0.1234567 << "0.123457";
    // Rounding 9.99999996 to seven digits carries to 10.00000, which gains an integer digit and
    // prints as 10.000000.
    QTest::newRow("carry into a new digit") << 9.99999996 << "10.000000";
    QTest::newRow("carry to 180") << 179.99999999 << "180.000000";
    QTest::newRow("zero") << 0.0 << "0.000000";
    // Negative zero, and negative values that round to zero, print without a minus sign.
    QTest::newRow("negative zero") << -0.0 << "0.000000";
    QTest::newRow("tiny negative") << -0.0000001 << "0.000000";
}

void TestTrackFile::coordinateText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(trackfile::coordinateText(value), text);
}

void TestTrackFile::writerMatchesReference()
{
    // The first point is the decoded Africa position, 15 + 412/120 E and -36 + 251/120; month 13
    // is written as it is.
    const QList<TTrackData> points{
        point(2024, 3, 7, 14, 5, 15 + 412 / 120.0, -36 + 251 / 120.0, false),
        point(2024, 3, 7, 14, 35, 103.5083333333, -0.25, true),
        point(2023, 12, 31, 23, 59, 8.123457, 53.12346, false),
        point(2024, 13, 1, 0, 0, 0.0, 0.0, true),
    };
    const QString path = m_dir.filePath(QStringLiteral("Ref_Track.dat"));
    // write returns an error text on failure, so an empty result means success.
    QVERIFY(!trackfile::write(path, points));
    // The written file is compared byte for byte with the reference.
    QCOMPARE(readAll(path), readAll(QStringLiteral(KORVEX_TRACK_DATA "/track_file.dat")));
}

void TestTrackFile::emptyTrackWritesEmptyFile()
{
    const QString path = m_dir.filePath(QStringLiteral("Empty_Track.dat"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // A line from before must be gone after writing no points, so the writer replaces the file's
    // content.
    old.write("2024-03-07T14:05:00Z\t1.000000\t2.000000\t0\r\n");
    old.close();

    QVERIFY(!trackfile::write(path, {}));
    // An empty track still leaves a file in place, with zero bytes.
    QVERIFY(QFile::exists(path));
    QCOMPARE(readAll(path), QByteArray());
}

void TestTrackFile::roundTrip()
{
    const QString ref = QStringLiteral(KORVEX_TRACK_DATA "/track_file.dat");
    const trackfile::Content content = trackfile::read(ref);
    QVERIFY(content.opened);
    QVERIFY(!content.error);
    // loaded() holds here with four points and no error.
    QVERIFY(content.loaded());
    QCOMPARE(content.points.size(), 4);

    const TTrackData &p = content.points[1];
    QCOMPARE(p.Year, 2024);
    QCOMPARE(p.Month, 3);
    QCOMPARE(p.Day, 7);
    QCOMPARE(p.Hour, 14);
    QCOMPARE(p.Minute, 35);
    QCOMPARE(p.Second, 0);
    // The value comes back from the file's text 103.508300, not from the 103.5083333333 that was
    // written.
    QCOMPARE(p.Position.Lon, 103.5083);
    QCOMPARE(p.Position.Lat, -0.25);
    QVERIFY(p.Tamper);
    // The point keeps the file's texts alongside the parsed values.
    QCOMPARE(p.DateTimeStr, QStringLiteral("2024-03-07T14:35:00Z"));
    QCOMPARE(p.LonStr, QStringLiteral("103.508300"));
    QCOMPARE(p.LatStr, QStringLiteral("-0.250000"));
    QCOMPARE(content.points[3].Month, 13);

    // Written again, the same bytes.
    const QString again = m_dir.filePath(QStringLiteral("Again_Track.dat"));
    // Writing the points read back gives the reference bytes again.
    QVERIFY(!trackfile::write(again, content.points));
    QCOMPARE(readAll(again), readAll(ref));

    // The texts the writer would use are those of the file.
    for (const TTrackData &q : content.points) {
        // withFileTexts rebuilds the texts from the values; they must match those kept from the
        // file.
        const TTrackData w = trackfile::withFileTexts(q);
        QCOMPARE(w.DateTimeStr, q.DateTimeStr);
        QCOMPARE(w.LonStr, q.LonStr);
        QCOMPARE(w.LatStr, q.LatStr);
    }
}

void TestTrackFile::unwritablePathReportsError()
{
    const QString path = m_dir.filePath(QStringLiteral("no/such/folder/X_Track.dat"));
    // A missing folder makes write fail, and its error must name the path.
    const std::optional<QString> error = trackfile::write(path, {point(2024, 1, 1, 0, 0, 1, 2, false)});
    QVERIFY(error);
    QVERIFY2(error->contains(path), qPrintable(*error));
}

// The rows read tamper as false only for a field of exactly 0: 00, a leading blank or no field at
// all all mean tamper.
void TestTrackFile::readLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("tamper");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<QString>("lonText");

    QTest::newRow("tamper 0") << "2024-03-07T14:05:00Z\t18.433330\t-33.908330\t0" << false << 18.43333 << -33.90833
                              << "18.433330";
    QTest::newRow("tamper 1") << "2024-03-07T14:05:00Z\t18.433330\t-33.908330\t1" << true << 18.43333 << -33.90833
                              << "18.433330";
    QTest::newRow("tamper 00 counts") << "2024-03-07T14:05:00Z\t18.4\t-33.9\t00" << true << 18.4 << -33.9 << "18.4";
    QTest::newRow("tamper blank 0 counts")
        << "2024-03-07T14:05:00Z\t18.4\t-33.9\t 0" << true << 18.4 << -33.9 << "18.4";
    QTest::newRow("no tamper field counts") << "2024-03-07T14:05:00Z\t18.4\t-33.9" << true << 18.4 << -33.9 << "18.4";
    // A trailing CR is dropped before the tamper field is read, so 0\r still means no tamper.
    QTest::newRow("CR ends the tamper field")
        << "2024-03-07T14:05:00Z\t18.4\t-33.9\t0\r" << false << 18.4 << -33.9 << "18.4";
    // The text keeps its leading blank and trailing zero while the value is parsed: " 8.50" gives
    // 8.5, and -3.9e1 gives -39.
    QTest::newRow("texts kept verbatim") << "2024-03-07T14:05:00Z\t 8.50\t-3.9e1\t0" << false << 8.5 << -39.0
                                         << " 8.50";
}

void TestTrackFile::readLine()
{
    QFETCH(QString, line);
    QFETCH(bool, tamper);
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(QString, lonText);

    QString what;
    // parseLine fills what with the reason when it returns nothing.
    const std::optional<TTrackData> p = trackfile::parseLine(line, &what);
    QVERIFY2(p, qPrintable(what));
    QCOMPARE(p->Tamper, tamper);
    QCOMPARE(p->Position.Lon, lon);
    QCOMPARE(p->Position.Lat, lat);
    QCOMPARE(p->LonStr, lonText);
    QCOMPARE(p->DateTimeStr, QStringLiteral("2024-03-07T14:05:00Z"));
    QCOMPARE(p->Minute, 5);
}

// Each row gives a bad line and the quoted text the error must contain; '' marks a field that is
// missing or empty.
void TestTrackFile::malformedLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("fault");

    QTest::newRow("time field without seconds") << "2024-03-07T14:05\t18.4\t-33.9\t0"
                                                << "''";
    QTest::newRow("letter in the year") << "2O24-03-07T14:05:00Z\t18.4\t-33.9\t0"
                                        << "'2O24'";
    QTest::newRow("signed day") << "2024-03--7T14:05:00Z\t18.4\t-33.9\t0"
                                << "'-7'";
    QTest::newRow("comma decimal") << "2024-03-07T14:05:00Z\t18,4\t-33.9\t0"
                                   << "'18,4'";
    QTest::newRow("empty latitude") << "2024-03-07T14:05:00Z\t18.4\t\t0"
                                    << "''";
    // A non-number and an overflowing value are both refused and quoted.
    QTest::newRow("not a number") << "2024-03-07T14:05:00Z\tnan\t-33.9\t0"
                                  << "'nan'";
    QTest::newRow("infinite") << "2024-03-07T14:05:00Z\t1e999\t-33.9\t0"
                              << "'1e999'";
    QTest::newRow("no tabs") << "2024-03-07T14:05:00Z 18.4 -33.9 0"
                             << "''";
    QTest::newRow("empty line") << ""
                                << "''";
}

void TestTrackFile::malformedLine()
{
    QFETCH(QString, line);
    QFETCH(QString, fault);
    QString what;
    QVERIFY(!trackfile::parseLine(line, &what));
    // The message must quote the bad text and say it is not valid.
    QVERIFY2(what.contains(fault) && what.contains(QLatin1String("is not a valid")), qPrintable(what));
}

// Reading stops at the bad third line: the two points before it are kept, the fourth line's point
// is not added, and loaded() is false.
void TestTrackFile::errorNamesFileAndLine()
{
    const QString path = m_dir.filePath(QStringLiteral("Bad_Track.dat"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("2024-03-07T14:05:00Z\t18.4\t-33.9\t0\r\n"
            "2024-03-07T14:35:00Z\t18.5\t-33.9\t1\r\n"
            "2024-03-07T15:05:00Z\t18.6\tx\t0\r\n"
            "2024-03-07T15:35:00Z\t18.7\t-33.9\t0\r\n");
    f.close();

    const trackfile::Content content = trackfile::read(path);
    QVERIFY(content.opened);
    QVERIFY(content.error);
    // The message names the file without its folder and counts lines from 1.
    QVERIFY2(content.error->startsWith(QLatin1String("Bad_Track.dat, line 3: 'x'")), qPrintable(*content.error));
    QCOMPARE(content.points.size(), 2);
    QVERIFY(!content.loaded());
}

void TestTrackFile::missingAndEmptyFile()
{
    const trackfile::Content missing = trackfile::read(m_dir.filePath(QStringLiteral("None_Track.dat")));
    // A missing file gives opened false and nothing loaded.
    QVERIFY(!missing.opened);
    QVERIFY(!missing.loaded());

    const QString path = m_dir.filePath(QStringLiteral("Zero_Track.dat"));
    QVERIFY(!trackfile::write(path, {}));
    const trackfile::Content empty = trackfile::read(path);
    QVERIFY(empty.opened);
    QVERIFY(!empty.error);
    QVERIFY(empty.points.isEmpty());
    // An empty file opens without error, but loaded() is still false, as it is whenever no point
    // was read.
    QVERIFY(!empty.loaded());

    // A file whose last line has no line end still gives that line.
    const trackfile::Content unended = trackfile::parse("2024-03-07T14:05:00Z\t18.4\t-33.9\t0", QStringLiteral("u"));
    // parse reads text directly under a given name; a last line with no line end is still read.
    QVERIFY(unended.loaded());
    QCOMPARE(unended.points.size(), 1);
    // Its tamper field 0, with no CR or LF after it, reads as no tamper.
    QVERIFY(!unended.points[0].Tamper);
}

KORVEX_TEST_GUILESS_MAIN(tst_track_file, TestTrackFile)
#include "tst_trackfile.moc"
