// "Download" and "Delete" of the main window against the simulated device
// on a real pseudo-terminal: the whole serial path, the real timer.
//
// With KORVEX_SCREENSHOT_DIR set, the window is saved there as PNG while
// loading, after the download and after the delete.

#include "support/SessionProbe.h"
#include "e2e/SimHarness.h"
#include "support/TestCase.h"

#include "data/RegionMapFile.h"
#include "main/TrackPanel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Splits on LF only, so each line keeps the CR of its CR LF ending.
QList<QByteArray> fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QByteArray("(missing)")};
    QList<QByteArray> lines = f.readAll().split('\n');
    // The last LF leaves an empty piece at the end; it is dropped, so an empty file gives no
    // lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void screenshot(QWidget &window, const char *name)
{
    const QString folder = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR");
    // Without the variable no picture is taken, so a normal run leaves no files.
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Pending layout and paint events are processed first, so the picture shows the labels as they
    // are now.
    QCoreApplication::processEvents();
    QVERIFY(window.grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
}

} // namespace

class TestTrackPty : public QObject
{
    Q_OBJECT

private slots:
    void downloadDeleteDownload();
    void trackOfAnotherRegionsMap();
};

void TestTrackPty::downloadDeleteDownload()
{
    SimOptions options = SimHarness::fastOptions();
    options.clockStart = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    SimHarness h(options);
    QTemporaryDir data;
    {
        QFile file(QDir(data.path()).filePath(QStringLiteral("Africa.za")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The map file must exist, since the download reads it before it sends the query.
        file.write(regionMapFile(region::pages(cyAfrica), WaterFlags{false, true, true, false, true}));
    }

    TrackPanel &panel = h.form.trackPanel();
    h.map.setDataFolder(data.path());
    // A fixed "today" for the download, so the timestamps written do not depend on when the test
    // runs.
    SessionProbe::trackDownload(h.session).setToday([] { return QDate(2026, 3, 14); });
    // The user takes the file the dialog offers.
    h.prompts.fileRule = [](const RecordingPrompts::Call &choice) {
        // The user takes the file the dialog offers: its folder and preset name, which here is the
        // region's map file.
        return QDir(choice.file.folder).filePath(choice.file.fileName);
    };
    QStringList made;
    QStringList editors;
    QObject::connect(&h.map, &MapDocument::mapNameChanged, [&](const QString &path) { made << path; });
    panel.openMapEditor = [&](const QString &path) { editors << path; };
    // Every question is answered Yes, which confirms the delete.
    h.prompts.answerRule = [](const RecordingPrompts::Call &) { return Prompts::Yes; };

    QVERIFY(h.connectAndRead());
    // The admin page is shown first, so the switch to the map page after the download can be seen.
    pageForms(h.form).window.PageControl->setCurrentWidget(pageForms(h.form).adminPage);
    const QString mapPath = QDir(data.path()).filePath(QStringLiteral("Africa.za"));
    const QString trackPath = QDir(data.path()).filePath(QStringLiteral("Africa_Track.dat"));

    // Download: the trip lands beside the map file and the editor opens.
    pageForms(h.form).admin.BitBtn_DownloadTrack->click();
    QVERIFY(!pageForms(h.form).admin.Label_Loading->isHidden());
    screenshot(h.form, "admin_loading.png");
    // The real timer runs here, so the test waits up to ten seconds for the editor to open.
    QVERIFY(QTest::qWaitFor([&] { return !editors.isEmpty(); }, 10000));
    QCOMPARE(editors, QStringList{mapPath});
    QCOMPARE(made, QStringList{mapPath});
    QCOMPARE(pageForms(h.form).createMap.Panel_MapName->text(), QStringLiteral("Africa.za"));
    QVERIFY(pageForms(h.form).admin.Label_Loading->isHidden());
    QVERIFY(pageForms(h.form).admin.Label_TrackData->isHidden());
    QVERIFY(h.messages.isEmpty());

    // Each point takes two words of the device's log.
    const qsizetype pointCount = h.device.device().track().words().size() / 2;
    const QList<QByteArray> lines = fileLines(trackPath);
    QCOMPARE(lines.size(), pointCount);
    QCOMPARE(lines.first(), QByteArray("2026-03-12T09:00:00Z\t18.433330\t-33.908330\t0\r"));
    // The expected time of the last point counts 1800 seconds between points; for 3 points that is
    // 3600 s after the first.
    const QDateTime last = QDateTime(QDate(2026, 3, 12), QTime(9, 0), Qt::UTC).addSecs((pointCount - 1) * 1800);
    QCOMPARE(lines.last(),
             last.toString(QStringLiteral("yyyy-MM-ddTHH:mm:00Z")).toLatin1() + "\t22.150000\t-34.183330\t0\r");
    QCOMPARE(pageForms(h.form).window.PageControl->currentWidget(), pageForms(h.form).createMapPage);
    pageForms(h.form).window.PageControl->setCurrentWidget(pageForms(h.form).adminPage);
    screenshot(h.form, "admin_after_download.png");

    // Delete, confirmed: the acknowledgement shows "No Data".
    QVERIFY(h.waitForEnd());
    pageForms(h.form).admin.BitBtn_TrackDel->click();
    QVERIFY(QTest::qWaitFor([&] { return !pageForms(h.form).admin.Label_TrackData->isHidden(); }, 5000));
    QVERIFY(h.sentToDevice().contains(QStringLiteral("PKVX,SET,TRACK,0")));
    QVERIFY(!SessionProbe::trackDeleteFlag(h.session));
    // The acknowledged delete emptied the simulated device's log.
    QVERIFY(h.device.device().track().words().isEmpty());
    screenshot(h.form, "admin_after_delete.png");

    // A second download is empty: an empty track file, "No Data", no editor.
    pageForms(h.form).admin.BitBtn_DownloadTrack->click();
    // The label is hidden as soon as the second download starts.
    QVERIFY(pageForms(h.form).admin.Label_TrackData->isHidden());
    QVERIFY(h.waitForEnd());
    // The second download still makes the chosen file the map, which gives `made` its second
    // entry.
    QVERIFY(QTest::qWaitFor([&] { return made.size() == 2; }, 5000));
    QVERIFY(!pageForms(h.form).admin.Label_TrackData->isHidden());
    QVERIFY(pageForms(h.form).admin.Label_Loading->isHidden());
    QCOMPARE(fileLines(trackPath), QList<QByteArray>{});
    // A wait longer than the 100 ms editor step, so an editor opened in error would have been
    // counted.
    QTest::qWait(300);
    QCOMPARE(editors.size(), 1);
    QVERIFY(h.messages.isEmpty());
    // One query for each download, so the delete sent no query of its own.
    QCOMPARE(h.sentToDevice().count(QStringLiteral("PKVX,GET,TRACK")), 2);
}

// The device holds Africa's map (and its trip along the Cape coast) while
// the tool was set to another region: the user is told before the
// download, and the points lie where the device logged them.
void TestTrackPty::trackOfAnotherRegionsMap()
{
    SimOptions options = SimHarness::fastOptions();
    options.clockStart = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    SimHarness h(options);
    QTemporaryDir data;
    {
        QFile file(QDir(data.path()).filePath(QStringLiteral("SE_Africa_Madagascar.mg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the chosen region's map file exists; the download reads it even though the device
        // holds Africa's map.
        file.write(regionMapFile(region::pages(cySE_Africa_Madagascar), WaterFlags{true, true, true, true, true}));
    }
    h.form.regionChoice().setCountry(cySE_Africa_Madagascar);
    TrackPanel &panel = h.form.trackPanel();
    h.map.setDataFolder(data.path());
    SessionProbe::trackDownload(h.session).setToday([] { return QDate(2026, 3, 14); });
    h.prompts.fileRule = [](const RecordingPrompts::Call &choice) {
        return QDir(choice.file.folder).filePath(choice.file.fileName);
    };
    QStringList editors;
    panel.openMapEditor = [&](const QString &path) { editors << path; };

    QVERIFY(h.connectAndRead());
    // The read-out at connect gave Africa's reference, and nothing has been said yet.
    QCOMPARE(h.session.deviceMapReference(), QString::fromLatin1(region::of(cyAfrica).mapReference.data()));
    QVERIFY(h.messages.isEmpty());

    pageForms(h.form).admin.BitBtn_DownloadTrack->click();
    // The notice comes at the press, before the file is chosen or the query sent.
    QCOMPARE(h.messages,
             QStringList{QStringLiteral(
                 "Information: The device holds the map of Africa (RSA), not the map of the chosen region "
                 "SE-Africa + Madagascar.\r\nThe track is placed on the pages of the device's map. The map window "
                 "shows SE-Africa + Madagascar, so the track may lie outside it; to see it on its own map, "
                 "disconnect, choose the device's region and press \"Download\" again.")});
    QVERIFY(QTest::qWaitFor([&] { return !editors.isEmpty(); }, 10000));

    const QString trackPath = QDir(data.path()).filePath(QStringLiteral("SE_Africa_Madagascar_Track.dat"));
    const qsizetype pointCount = h.device.device().track().words().size() / 2;
    const QList<QByteArray> lines = fileLines(trackPath);
    QCOMPARE(lines.size(), pointCount);
    // The points are placed on Africa's pages, so they match the first test's lines although the
    // file is named for the chosen region.
    QCOMPARE(lines.first(), QByteArray("2026-03-12T09:00:00Z\t18.433330\t-33.908330\t0\r"));
    QVERIFY(lines.last().endsWith("\t22.150000\t-34.183330\t0\r"));
    // The notice stays the only message: the download itself reports no error.
    QCOMPARE(h.messages.size(), 1);
}

KORVEX_TEST_MAIN(tst_track_pty, TestTrackPty)
#include "tst_track_pty.moc"
