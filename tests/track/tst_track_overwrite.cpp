// "Save Map" and a track file that holds a downloaded track: the map window
// asks before replacing it, and No saves the map but keeps the track file
// as it is. Through the window's questions and file choice, recorded.

#include "mapwindow/MapWindowFixture.h"
#include "support/TestCase.h"

#include "track/TrackFile.h"
#include "track/TrackOverwrite.h"

#include <QDir>
#include <QFileInfo>

namespace {

TTrackData point(int day, double lon, double lat)
{
    TTrackData p;
    p.Year = 2024;
    p.Month = 6;
    p.Day = day;
    p.Hour = 10;
    p.Minute = 30;
    p.Position = TKoord{lat, lon};
    return p;
}

// Two tracks on Singapore's pages: the one downloaded beside "Other.sg"
// and the one of the map that is open.
const QList<TTrackData> kDownloaded{point(1, 101.0, 1.0), point(2, 102.0, 1.5), point(3, 103.0, 2.0)};
const QList<TTrackData> kShown{point(4, 110.0, 6.5), point(5, 111.0, 7.0)};

} // namespace

class TestTrackOverwrite : public QObject
{
    Q_OBJECT

private slots:
    void saveMapAsksBeforeReplacingATrack_data();
    void saveMapAsksBeforeReplacingATrack();
    void saveMapWithoutTrackFileAsksNothing();
    void heldLines_data();
    void heldLines();
};

void TestTrackOverwrite::saveMapAsksBeforeReplacingATrack_data()
{
    QTest::addColumn<bool>("trackShown");
    QTest::addColumn<QByteArray>("before"); // Other_Track.dat before the save
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("question"); // empty: none about the track
    QTest::addColumn<QByteArray>("after");

    const QByteArray downloaded = trackfile::encode(kDownloaded);
    const QByteArray shown = trackfile::encode(kShown);
    const QString file = QStringLiteral("The track file \"%1\" holds a GPS track of 3 points.\r\n");
    const QString empty = file
                        + QStringLiteral("Saving the map replaces it with an empty track file.\r\n"
                                         "Do you want to replace it? No saves the map and keeps the track "
                                         "file as it is.");
    const QString other = file
                        + QStringLiteral("Saving the map replaces it with the track shown in the map window "
                                         "(2 points).\r\nDo you want to replace it? No saves the map and "
                                         "keeps the track file as it is.");

    QTest::newRow("no track shown, Yes: emptied") << false << downloaded << QMessageBox::Yes << empty << QByteArray();
    QTest::newRow("no track shown, No: kept") << false << downloaded << QMessageBox::No << empty << downloaded;
    QTest::newRow("another track shown, Yes: replaced") << true << downloaded << QMessageBox::Yes << other << shown;
    QTest::newRow("another track shown, No: kept") << true << downloaded << QMessageBox::No << other << downloaded;
    // Nothing would be lost: the file is one of the files that exist, asked
    // about together.
    QTest::newRow("the shown track itself") << true << shown << QMessageBox::Yes << QString() << shown;
    QTest::newRow("an empty track file") << false << QByteArray() << QMessageBox::Yes << QString() << QByteArray();
}

void TestTrackOverwrite::saveMapAsksBeforeReplacingATrack()
{
    QFETCH(bool, trackShown);
    QFETCH(QByteArray, before);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);
    QFETCH(QByteArray, after);

    MapWindowFixture f;
    if (trackShown)
        QVERIFY(!trackfile::write(f.mapPath(QStringLiteral("Trip_Track.dat")), kShown));
    f.openMap(QStringLiteral("Trip.sg"));
    QCOMPARE(f.document.TrackLoaded, trackShown);
    f.document.content.circles[0] = {TKoord{4.0, 100.0}};

    const QString trackFile = f.mapPath(QStringLiteral("Other_Track.dat"));
    QVERIFY(writeAll(trackFile, before));
    f.saveChoice = f.mapPath(QStringLiteral("Other.sg"));
    f.answers = {answer};
    QVERIFY(f.form->BitBtn_SaveClick());

    QCOMPARE(f.questions.size(), 1);
    QCOMPARE(f.questions[0].caption, QStringLiteral("Map-Save"));
    if (question.isEmpty()) {
        // The one question names the track file among the files that exist.
        QVERIFY2(f.questions[0].text.startsWith(QStringLiteral("These files exist already")),
                 qPrintable(f.questions[0].text));
        QVERIFY(f.questions[0].text.contains(QStringLiteral("Other_Track.dat")));
    } else {
        QCOMPARE(f.questions[0].text, question.arg(QDir::toNativeSeparators(trackFile)));
    }
    QCOMPARE(readAll(trackFile), after);

    // The map itself is saved whatever the answer about the track.
    QCOMPARE(readAll(f.mapPath(QStringLiteral("Other_GeoFence_C0.dat"))), QByteArray("100.000000\t4.000000\r\n"));
    QCOMPARE(f.messages, QStringList{QStringLiteral("Information: Map saved!")});
    QVERIFY(f.document.MapSaved);
    QCOMPARE(f.document.mapName(), f.saveChoice);
}

// Without a track file under the new name nothing is asked, and the shown
// track (or an empty one) is written.
void TestTrackOverwrite::saveMapWithoutTrackFileAsksNothing()
{
    MapWindowFixture f;
    QVERIFY(!trackfile::write(f.mapPath(QStringLiteral("Trip_Track.dat")), kShown));
    f.openMap(QStringLiteral("Trip.sg"));
    f.saveChoice = f.mapPath(QStringLiteral("Other.sg"));
    QVERIFY(f.form->BitBtn_SaveClick());
    QVERIFY(f.questions.isEmpty());
    QCOMPARE(readAll(f.mapPath(QStringLiteral("Other_Track.dat"))), trackfile::encode(kShown));
}

void TestTrackOverwrite::heldLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<qsizetype>("held"); // -2: nothing held

    QTest::newRow("missing") << QByteArray() << false << qsizetype(-2);
    QTest::newRow("empty") << QByteArray() << true << qsizetype(-2);
    QTest::newRow("one line") << QByteArray("2024-06-01T10:30:00Z\t101.000000\t1.000000\t0\r\n") << true
                              << qsizetype(1);
    QTest::newRow("last line without line end") << QByteArray("a\r\nb") << true << qsizetype(2);
    QTest::newRow("a blank line is something") << QByteArray("\r\n") << true << qsizetype(1);
}

void TestTrackOverwrite::heldLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QFETCH(qsizetype, held);

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("X_Track.dat"));
    if (exists)
        QVERIFY(writeAll(path, bytes));
    const std::optional<qsizetype> got = trackoverwrite::heldLines(path);
    QCOMPARE(got.value_or(-2), held);
    // Writing the same bytes again loses nothing.
    QVERIFY(!trackoverwrite::linesReplacedBy(path, bytes));
    if (held > 0)
        QCOMPARE(trackoverwrite::linesReplacedBy(path, bytes + "x").value_or(-2), held);
}

KORVEX_TEST_MAIN(tst_track_overwrite, TestTrackOverwrite)
#include "tst_track_overwrite.moc"
