// The group "GPS-Track" of the main window on a scripted line and a timer
// fired by hand: what the labels, the buttons and the prompts do through a
// download and a delete, and every way out of them.

#include "support/SessionProbe.h"
#include "main/MainWindowFixture.h"
#include "support/TestCase.h"

#include "data/RegionMapFile.h"
#include "link/NmeaCodec.h"
#include "main/TrackPanel.h"
#include "ui/WidgetPrompts.h"
#include "support/MainForms.h"

#include <QAccessible>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

struct PanelFixture : MainWindowFixture
{
    PanelFixture()
    {
        panel = &form->trackPanel();
        map.setDataFolder(dir.path());
        // Fixes the download's idea of "today" so the timestamps written to the track file are the
        // same on every run.
        SessionProbe::trackDownload(*session).setToday([] { return QDate(2026, 3, 14); });
        // Every file prompt returns `chosen`; a test that clears `chosen` makes the prompt come
        // back empty, which the panel takes as a cancelled choice.
        prompts.fileRule = [this](const RecordingPrompts::Call &) { return chosen; };
        // Collects each map name the document takes, so a test can tell whether a download made
        // its file the map and how many times.
        QObject::connect(&map, &MapDocument::mapNameChanged, [this](const QString &path) { made << path; });
        // Replaces the hook that opens the map editor, so a test sees the path it would have
        // opened instead of a window.
        panel->openMapEditor = [this](const QString &path) { editors << path; };
        // With the map file Trip.za, the download writes its points to Trip_Track.dat beside it
        // (see trackPath).
        chosen = QDir(dir.path()).filePath(QStringLiteral("Trip.za"));
        // A download reads the region's map file before it sends anything; without this file it
        // stops with an error, as missingRegionFile shows.
        writeRegionFile(cyAfrica);
        // Marks the scripted line as open, so the panel counts a device as connected.
        line->opened = true;
        // Starting from Africa's own reference means a download in Africa gives no notice about a
        // different device map.
        reportReference(region::of(cyAfrica).mapReference);
    }

    // The device answers the map reference query, as in the read-out of a
    // connect.
    void reportReference(std::string_view reference)
    {
        // Puts the exchange into the state of waiting for the reference, so the reply below is
        // taken as the answer to that query and not as a stray line.
        SessionProbe::sequencer(*session).expect(rs::WaitRef);
        reply(QStringLiteral("PKVX,RES,REF,") + QString::fromLatin1(reference.data(), qsizetype(reference.size())));
        // Only the length is compared, so a reference the session keeps as it came can be checked
        // the same way for every case, including a damaged one.
        QCOMPARE(session->deviceMapReference().size(), qsizetype(reference.size()));
        // The sequencer is stopped and set to Finished so the session is idle again; otherwise the
        // next "Download" would be refused as clashing with a running exchange.
        SessionProbe::sequencer(*session).HaltSequencer();
        SessionProbe::sequencer(*session).expect(rs::Finished);
    }

    void writeRegionFile(TCountry country)
    {
        // The file name comes from the region, so a region with another extension (".uk") gets its
        // own file.
        QFile file(QDir(dir.path()).filePath(region::regionMapFileName(country)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes the region's pages with default water flags; the download only needs the pages to
        // place the points.
        file.write(regionMapFile(region::pages(country), WaterFlags{}));
    }

    // Presses "Download" and lets the first step send its query.
    void download()
    {
        ui().admin.BitBtn_DownloadTrack->click();
        // The timer is fired only when the download really started; after a cancelled dialog, a
        // declined question or a missing file nothing is queued, and firing would run an unrelated
        // step.
        if (session->isBusy())
            timer->fireNow();
    }

    // Adds the NMEA checksum and the carriage return a device line ends with, then feeds the text
    // as if the device had sent it.
    void reply(const QString &body) { feed(nmea::withChecksum(body) + u'\r'); }

    MainPageForms ui() { return pageForms(*form); }
    // isHidden checks the widget's own flag, so the answer does not depend on whether the main
    // window itself is on screen.
    bool shown(QWidget *w) const { return !w->isHidden(); }
    QString trackPath() const { return QDir(dir.path()).filePath(QStringLiteral("Trip_Track.dat")); }
    QByteArray trackFile() const
    {
        QFile f(trackPath());
        // "(missing)" keeps a file that was never written apart from one written empty: an empty
        // log gives an empty file, a silent device gives no file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir dir;
    TrackPanel *panel = nullptr;
    QString chosen;
    // Each file dialog the panel asks for is recorded here with its title, folder, file name and
    // filter.
    QList<TMapFileDialog> &dialogs = prompts.openDialogs;
    QStringList made;
    QStringList editors;
};

// The exact bytes the first step of a download writes: the query framed with "$", "*", its
// checksum and CR LF.
const QByteArray kGet = "$PKVX,GET,TRACK*" + nmea::checksumText(nmea::checksum("PKVX,GET,TRACK")).toLatin1() + "\r\n";

} // namespace

class TestTrackPanel : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a new fixture, so messages, written bytes, prompts and the timer do not carry
    // over from the test before.
    void init() { f = std::make_unique<PanelFixture>(); }
    void cleanup() { f.reset(); }

    void downloadWithPoints();
    void emptyLogShowsNoData();
    void silentDeviceShowsNoDataAndSays();
    void cancelledChoiceShowsNoData();
    void fileDialogOffersTheRegionFile();
    void dialogPresetFollowsRegion();
    void missingRegionFile();
    void regionFileReadOncePerConnection();
    void disconnectEndsLoading();
    void buttonsLockedWhileAnotherExchangeRuns();

    void downloadAsksBeforeReplacingATrack_data();
    void downloadAsksBeforeReplacingATrack();
    void emptyTrackFileIsReplacedWithoutAsking();
    void pointsLieOnTheDevicesMap_data();
    void pointsLieOnTheDevicesMap();
    void damagedAnswerKeepsThePointsBefore();

    void deleteAskedAndAcknowledged();
    void promptsAsTheBoxesShowThem();
    void deleteDeclined();
    void deleteWithoutConnection();
    void downloadWithoutConnection();

private:
    std::unique_ptr<PanelFixture> f;
};

void TestTrackPanel::downloadWithPoints()
{
    // The label is left visible, as a delete would leave it; starting a download must hide it.
    f->ui().admin.Label_TrackData->show(); // from an earlier delete
    f->ui().admin.BitBtn_DownloadTrack->click();

    QVERIFY(!f->shown(f->ui().admin.Label_TrackData));
    // The file is chosen before anything is sent, and the map name field already shows it while
    // loading.
    QCOMPARE(f->dialogs.size(), 1);
    QCOMPARE(f->ui().createMap.Panel_MapName->text(), QStringLiteral("Trip.za"));
    QVERIFY(f->shown(f->ui().admin.Label_Loading));
    QCOMPARE(f->ui().admin.Label_Loading->accessibleName(), QStringLiteral("Loading..."));
    QVERIFY(f->session->isBusy());
    // Both buttons are disabled for as long as the exchange runs, so a second download or a delete
    // cannot start in between.
    QVERIFY(!f->ui().admin.BitBtn_DownloadTrack->isEnabled());
    QVERIFY(!f->ui().admin.BitBtn_TrackDel->isEnabled());

    // The first step waits for the timer; firing it sends the query and arms a 5000 ms wait for
    // the answer.
    f->timer->fireNow();
    QCOMPARE(f->line->written, QList<QByteArray>{kGet});
    QCOMPARE(f->timer->lastInterval, 5000);

    // A record whose first field is 1 leaves the download waiting for more: the label stays and no
    // map name is set yet.
    f->reply(QStringLiteral("PKVX,RES,TRACK,1,033B85,8FB19C"));
    QVERIFY(f->shown(f->ui().admin.Label_Loading));
    QVERIFY(f->made.isEmpty());
    // The record with 0 ends the points. Both are written at once, one line each: time, two
    // coordinates and a last field of 0.
    f->reply(QStringLiteral("PKVX,RES,TRACK,0,033BA3,8FB29D"));
    QCOMPARE(f->trackFile(), QByteArray("2026-03-07T14:05:00Z\t18.433330\t-33.908330\t0\r\n"
                                        "2026-03-07T14:35:00Z\t20.575000\t-33.908330\t0\r\n"));
    QVERIFY(f->editors.isEmpty());

    // The map editor step follows 100 ms later and frees the buttons first;
    // the download's result then shows it and the editor opens on it.
    QCOMPARE(f->timer->lastInterval, 100);
    f->timer->fireNow();
    QVERIFY(!f->shown(f->ui().admin.Label_Loading));
    QVERIFY(!f->shown(f->ui().admin.Label_TrackData));
    QCOMPARE(f->made, QStringList{f->chosen});
    // The window switches to the map page so the track can be seen there.
    QCOMPARE(f->ui().window.PageControl->currentWidget(), f->ui().createMapPage);
    QCOMPARE(f->editors, QStringList{f->chosen});
    QVERIFY(!f->session->isBusy());
    QVERIFY(f->ui().admin.BitBtn_DownloadTrack->isEnabled());
    QVERIFY(f->ui().admin.BitBtn_TrackDel->isEnabled());
    QCOMPARE(f->panel->mapName(), f->chosen);
    QCOMPARE(f->panel->track().Path.size(), 2);
    // Queued messages are delivered first; otherwise an error still waiting in the queue would go
    // unseen.
    f->flush();
    QVERIFY(f->messages.isEmpty());
}

void TestTrackPanel::emptyLogShowsNoData()
{
    f->download();
    // A closing record that carries no points: the download ends at once and writes an empty file.
    f->reply(QStringLiteral("PKVX,RES,TRACK,0"));
    QVERIFY(!f->shown(f->ui().admin.Label_Loading));
    QVERIFY(f->shown(f->ui().admin.Label_TrackData));
    QCOMPARE(f->ui().admin.Label_TrackData->accessibleName(), QStringLiteral("No Data"));
    QCOMPARE(f->trackFile(), QByteArray());
    // The map file counts as chosen, but there is nothing to look at.
    QCOMPARE(f->made, QStringList{f->chosen});
    QVERIFY(f->ui().window.PageControl->currentWidget() != f->ui().createMapPage);
    QVERIFY(!f->session->isBusy());
    // Even after the next timer step, no editor opens for an empty track.
    f->timer->fireNow();
    QVERIFY(f->editors.isEmpty());
}

void TestTrackPanel::silentDeviceShowsNoDataAndSays()
{
    f->download();
    // The query has gone out and the exchange is waiting for the track.
    QCOMPARE(f->session->responseStatus(), quint8(rs::WaitTrack));
    // Firing the timer plays the part of the 5000 ms wait running out with no answer.
    f->timer->fireNow(); // five seconds later
    f->flush();
    QVERIFY(!f->shown(f->ui().admin.Label_Loading));
    QVERIFY(f->shown(f->ui().admin.Label_TrackData));
    QCOMPARE(f->messages, QStringList{QStringLiteral("Error: ") + QLatin1String(trackdownload::kNoAnswerMessage)});
    // The timeout ends the exchange and leaves no file behind, as the "(missing)" result below
    // shows.
    QCOMPARE(f->session->responseStatus(), quint8(rs::Finished));
    QVERIFY(f->ui().admin.BitBtn_DownloadTrack->isEnabled());
    QVERIFY(f->made.isEmpty());
    QCOMPARE(f->trackFile(), QByteArray("(missing)"));
}

void TestTrackPanel::cancelledChoiceShowsNoData()
{
    // An empty result from the file prompt is a cancel: nothing is sent and "No Data" is shown
    // again.
    f->chosen.clear();
    f->ui().admin.BitBtn_DownloadTrack->click();
    QVERIFY(f->shown(f->ui().admin.Label_TrackData));
    QVERIFY(!f->shown(f->ui().admin.Label_Loading));
    QVERIFY(!f->session->isBusy());
    QVERIFY(f->line->written.isEmpty());
    QVERIFY(f->ui().createMap.Panel_MapName->text().isEmpty());
}

// On screen the file dialog opens in the data folder with the region map
// file chosen; taking it starts the download.
void TestTrackPanel::fileDialogOffersTheRegionFile()
{
    // Real widget prompts, so an actual QFileDialog opens and its settings can be read.
    WidgetPrompts onScreen(f->form.get());
    f->form->setPrompts(onScreen);
    // The guard puts the recording prompts back even when a failed comparison returns from the
    // test early.
    const auto recordingAgain = qScopeGuard([&] { f->form->setPrompts(f->prompts); });
    const QString regionFile = QDir(f->dir.path()).filePath(QStringLiteral("Africa.za"));
    QString title, folder;
    QStringList filters, selected;
    bool existingOnly = false;
    // The click blocks inside the dialog's own event loop; a zero-delay timer runs once that loop
    // turns and reads the open dialog.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // If some other window is modal, closing it lets the click return, so the test fails on
        // the comparisons below instead of hanging.
        if (!dialog) { // not the dialog expected: let the test go on and fail
            if (modal)
                modal->close();
            return;
        }
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        selected = dialog->selectedFiles();
        existingOnly = dialog->fileMode() == QFileDialog::ExistingFile;
        // Accepting takes the file the dialog preselected, which is the region's map file in the
        // data folder.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    f->ui().admin.BitBtn_DownloadTrack->click();
    QCOMPARE(title, QStringLiteral("Map-Open"));
    QCOMPARE(folder, QDir(f->dir.path()).absolutePath());
    QCOMPARE(filters, QStringList{"Map-File (*.za)"});
    QCOMPARE(selected, QStringList{regionFile});
    QVERIFY(existingOnly);
    // The path taken from the dialog becomes the panel's map name, and the download starts on it.
    QCOMPARE(f->panel->mapName(), regionFile);
    QCOMPARE(f->ui().createMap.Panel_MapName->text(), QStringLiteral("Africa.za"));
    QVERIFY(f->session->isBusy());
}

void TestTrackPanel::dialogPresetFollowsRegion()
{
    // With the UK chosen, the dialog's file name and filter follow the UK's extension.
    f->form->regionChoice().setCountry(cyUK);
    // The device reports the UK's own reference, so no notice comes between the dialog and the
    // query.
    f->reportReference(region::of(cyUK).mapReference);
    f->writeRegionFile(cyUK);
    f->chosen = QDir(f->dir.path()).filePath(QStringLiteral("UK.uk"));
    f->download();
    QCOMPARE(f->dialogs.size(), 1);
    const TMapFileDialog &d = f->dialogs.first();
    QCOMPARE(d.title, QStringLiteral("Map-Open"));
    // The dialog opens in the data folder set by the fixture.
    QCOMPARE(d.folder, f->dir.path());
    QCOMPARE(d.fileName, QStringLiteral("UK.uk"));
    QCOMPARE(d.filter, QStringLiteral("Map-File (*.uk)"));

    // The points lie on the UK's pages: page 0's south-west corner is
    // 48° N, 12° W.
    f->reply(QStringLiteral("PKVX,RES,TRACK,0,033B85,800000"));
    // The map editor step, 100 ms after the last record, ends the download and sets the panel's
    // track.
    f->timer->fireNow(); // the map editor step ends the download
    QCOMPARE(f->panel->track().Path.size(), 1);
    QCOMPARE(f->panel->track().Path.first().Position.Lat, 48.0);
    QCOMPARE(f->panel->track().Path.first().Position.Lon, -12.0);
}

void TestTrackPanel::missingRegionFile()
{
    // Without the region file the download stops before the dialog is answered or anything is
    // sent.
    QVERIFY(QFile::remove(QDir(f->dir.path()).filePath(QStringLiteral("Africa.za"))));
    f->ui().admin.BitBtn_DownloadTrack->click();
    QCOMPARE(f->messages.size(), 1);
    QVERIFY(f->messages.first().startsWith(QLatin1String("Error: ")));
    // The error names the missing file and tells the user to press "Download" again once it is
    // there.
    QVERIFY(f->messages.first().contains(QLatin1String("Africa.za")));
    QVERIFY(f->messages.first().contains(QLatin1String("press \"Download\" again")));
    QVERIFY(f->shown(f->ui().admin.Label_TrackData));
    QVERIFY(!f->shown(f->ui().admin.Label_Loading));
    QVERIFY(!f->session->isBusy());
    QVERIFY(f->line->written.isEmpty());
}

// The region map file is read at the first download of a connection; a
// disconnect makes the next download read it again.
void TestTrackPanel::regionFileReadOncePerConnection()
{
    f->download();
    f->reply(QStringLiteral("PKVX,RES,TRACK,0"));
    // The region file is gone after the first download of this connection.
    QVERIFY(QFile::remove(QDir(f->dir.path()).filePath(QStringLiteral("Africa.za"))));

    // The second download still runs, because the file's content was kept from the first read.
    f->download();
    QVERIFY(f->messages.isEmpty());
    QVERIFY(f->session->isBusy());
    f->reply(QStringLiteral("PKVX,RES,TRACK,0"));

    // A disconnect drops what was read; reopening the line lets the next click pass the connection
    // check and reach the file read again.
    f->session->disconnectPort();
    f->line->opened = true;
    f->ui().admin.BitBtn_DownloadTrack->click();
    QCOMPARE(f->messages.size(), 1);
    QVERIFY(f->messages.first().contains(QLatin1String("Africa.za")));
}

void TestTrackPanel::disconnectEndsLoading()
{
    f->download();
    QVERIFY(f->shown(f->ui().admin.Label_Loading));
    // A disabled button ignores click(), so it is enabled here to let the press reach the handler.
    f->ui().statics.BitBtn_Disconnect->setEnabled(true);
    f->ui().statics.BitBtn_Disconnect->click();
    // The disconnect ends loading: the label goes, the buttons are enabled again and no map is
    // made.
    QVERIFY(!f->shown(f->ui().admin.Label_Loading));
    QVERIFY(!f->session->isBusy());
    QVERIFY(f->ui().admin.BitBtn_DownloadTrack->isEnabled());
    QVERIFY(f->ui().admin.BitBtn_TrackDel->isEnabled());
    QVERIFY(f->made.isEmpty());
}

void TestTrackPanel::buttonsLockedWhileAnotherExchangeRuns()
{
    // A read-out keeps the session busy, which disables both track buttons.
    QVERIFY(f->session->startReadOut());
    QVERIFY(!f->ui().admin.BitBtn_DownloadTrack->isEnabled());
    QVERIFY(!f->ui().admin.BitBtn_TrackDel->isEnabled());

    // Pressed anyway (the handler is reachable without the button): the
    // download is refused and says why; nothing is left loading.
    f->panel->BitBtn_DownloadTrackClick();
    QVERIFY(!f->shown(f->ui().admin.Label_Loading));
    QCOMPARE(f->messages.size(), 1);
    QVERIFY(f->messages.first().contains(QLatin1String("Another exchange")));
    // The read-out is still at step 2, so the refused download did not touch it.
    QCOMPARE(f->session->exchangeStep(), 2);
}

// A track file that holds a track is replaced only after Yes; No downloads
// nothing and leaves the file and the map name as they were.
void TestTrackPanel::downloadAsksBeforeReplacingATrack_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes") << QMessageBox::Yes;
    QTest::newRow("No") << QMessageBox::No;
}

void TestTrackPanel::downloadAsksBeforeReplacingATrack()
{
    QFETCH(QMessageBox::StandardButton, answer);
    // A two-point track file; its point count appears in the question.
    const QByteArray before = "2026-01-02T03:04:00Z\t18.000000\t-34.000000\t0\r\n"
                              "2026-01-02T03:34:00Z\t18.100000\t-34.000000\t1\r\n";
    {
        QFile file(f->trackPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    // An earlier map name, so the No answer can be seen leaving it in place.
    f->ui().createMap.Panel_MapName->setText(QStringLiteral("Earlier.za"));
    // The recording prompts give this answer to the next question.
    f->answer = answer;
    f->download();

    QCOMPARE(f->questions.size(), 1);
    QCOMPARE(f->questions[0].caption, QStringLiteral("GPS-Track"));
    // The question names the file with native separators and the number of points it holds.
    QCOMPARE(f->questions[0].text,
             QStringLiteral("The track file \"%1\" holds a GPS track of 2 points.\r\n"
                            "The download replaces it with the track of the device.\r\n"
                            "Do you want to replace it? No keeps the file as it is and downloads nothing.")
                 .arg(QDir::toNativeSeparators(f->trackPath())));

    // No ends the download before the dialog's choice takes effect: nothing is sent, the file and
    // the map name stay, and no message is given.
    if (answer == QMessageBox::No) {
        QVERIFY(f->line->written.isEmpty());
        QVERIFY(!f->session->isBusy());
        QVERIFY(!f->shown(f->ui().admin.Label_Loading));
        QVERIFY(f->shown(f->ui().admin.Label_TrackData));
        QCOMPARE(f->ui().createMap.Panel_MapName->text(), QStringLiteral("Earlier.za"));
        QVERIFY(f->made.isEmpty());
        QCOMPARE(f->trackFile(), before);
        QVERIFY(f->messages.isEmpty());
        return;
    }
    // With Yes, download() fired the first step, so the query went out.
    QCOMPARE(f->line->written, QList<QByteArray>{kGet});
    f->reply(QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C"));
    // The new point replaces both old lines instead of being added to them.
    QCOMPARE(f->trackFile(), QByteArray("2026-03-07T14:05:00Z\t18.433330\t-33.908330\t0\r\n"));
    f->timer->fireNow(); // the map editor step ends the download
    QCOMPARE(f->made, QStringList{f->chosen});
}

void TestTrackPanel::emptyTrackFileIsReplacedWithoutAsking()
{
    {
        // An empty track file holds no points, so it is replaced without a question.
        QFile file(f->trackPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    f->download();
    QVERIFY(f->questions.isEmpty());
    f->reply(QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C"));
    QCOMPARE(f->trackFile(), QByteArray("2026-03-07T14:05:00Z\t18.433330\t-33.908330\t0\r\n"));
}

// The region chosen is Africa. The points lie on the pages of the map the
// device reported; when that is not Africa's, or not known, the user is
// told before the download.
void TestTrackPanel::pointsLieOnTheDevicesMap_data()
{
    // Each row feeds the same record, so only the pages the point is placed on differ.
    QTest::addColumn<QString>("reference"); // what the device reported
    QTest::addColumn<QString>("notice");    // empty: none
    QTest::addColumn<QString>("point");     // the first line of the track file

    const QString africa = QString::fromLatin1(region::of(cyAfrica).mapReference.data());
    const QString madagascar = QString::fromLatin1(region::of(cySE_Africa_Madagascar).mapReference.data());
    // A well-formed reference that matches no known region.
    const QString unknown = QStringLiteral("EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448,1069");
    // A reference the device gives when it holds no map, according to the notice in its row.
    const QString zero = QStringLiteral("0000,0000,0000,0000,0000,0000,0000,0000,0000,0000,0000,0000");
    const QString africaPoint = QStringLiteral("2026-03-07T14:05:00Z\t18.433330\t-33.908330\t0\r\n");
    const QString elsewhere = QStringLiteral(", not the map of the chosen region Africa (RSA).\r\n"
                                             "The track is placed on the pages of the device's map. The map window "
                                             "shows Africa (RSA), so the track may lie outside it; to see it on its "
                                             "own map, disconnect, choose the device's region and press "
                                             "\"Download\" again.");
    // Used when the reference gives no map to go by: the chosen region's pages are used, and the
    // user is told how to read the reference and try again.
    const QString chosenPages = QStringLiteral(", so the track is placed on the pages of the chosen region Africa "
                                               "(RSA). If the device logged it on another map, its positions are "
                                               "wrong.\r\nPress \"Read-out Device\" to read the map reference, then "
                                               "press \"Download\" again.");

    // The device's map is the chosen region's, so no notice is given and the point lies as
    // downloaded.
    QTest::newRow("Africa's map") << africa << QString() << africaPoint;
    // The offsets 2.091667° N and 3.433333° E count from the corner of the
    // device's page 0: 12° S, 32° E.
    QTest::newRow("another region's map")
        << madagascar << QStringLiteral("The device holds the map of SE-Africa + Madagascar") + elsewhere
        << QStringLiteral("2026-03-07T14:05:00Z\t35.433330\t-9.908333\t0\r\n");
    QTest::newRow("a map of no region") << unknown
                                        << QStringLiteral("The device holds a map of no known region (map "
                                                          "reference %1)")
                                                   .arg(unknown)
                                               + elsewhere
                                        << africaPoint;
    QTest::newRow("no map") << zero
                            << QStringLiteral("The device reports that it holds no map (map reference %1)").arg(zero)
                                   + chosenPages
                            << africaPoint;
    // Too few fields to be read as a reference.
    QTest::newRow("a damaged reference") << QStringLiteral("EF20,0708")
                                         << QStringLiteral("The device's map reference \"EF20,0708\" cannot be read")
                                                + chosenPages
                                         << africaPoint;
}

void TestTrackPanel::pointsLieOnTheDevicesMap()
{
    QFETCH(QString, reference);
    QFETCH(QString, notice);
    QFETCH(QString, point);

    // The reference is reported before the download, the way a connect would report it.
    f->reportReference(reference.toStdString());
    f->download();
    // The notice is queued, so it is delivered before the messages are compared.
    f->flush();
    if (notice.isEmpty())
        QVERIFY(f->messages.isEmpty());
    else
        QCOMPARE(f->messages, QStringList{QStringLiteral("Information: ") + notice});
    // The same record in every row, so the track file line shows which pages were used.
    f->reply(QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C"));
    QCOMPARE(QString::fromLatin1(f->trackFile()), point);
}

// A damaged answer ends the download: the points before it are written and
// the map they lie beside becomes the map; the editor does not open.
void TestTrackPanel::damagedAnswerKeepsThePointsBefore()
{
    f->download();
    f->reply(QStringLiteral("PKVX,RES,TRACK,1,033B85,8FB19C"));
    // A valid sentence is built first, so changing one character afterwards leaves the checksum
    // wrong and the answer counts as damaged.
    QString damaged = nmea::withChecksum(QStringLiteral("PKVX,RES,TRACK,1,033BA3,8FB29D")) + u'\r';
    damaged[20] = u'7';
    f->feed(damaged);
    // A good record after the damaged one is not taken: the download already ended at the damage.
    f->reply(QStringLiteral("PKVX,RES,TRACK,0,033BC1,8FB39E"));
    f->flush();

    QCOMPARE(f->trackFile(), QByteArray("2026-03-07T14:05:00Z\t18.433330\t-33.908330\t0\r\n"));
    QCOMPARE(f->messages.size(), 1);
    // The expected text comes from the same function the panel uses; the next line checks its
    // count in words.
    QCOMPARE(f->messages[0], QStringLiteral("Error: ") + trackdownload::damagedMessage(2, 1, f->trackPath()));
    QVERIFY(f->messages[0].contains(QStringLiteral("1 point before it was kept")));
    QVERIFY(!f->shown(f->ui().admin.Label_Loading));
    QVERIFY(!f->shown(f->ui().admin.Label_TrackData));
    QCOMPARE(f->made, QStringList{f->chosen});
    // The points kept are enough for the map page to be shown.
    QCOMPARE(f->ui().window.PageControl->currentWidget(), f->ui().createMapPage);
    QVERIFY(!f->session->isBusy());
    f->timer->fireNow();
    // Even after the next timer step, the editor stays closed after a damaged answer.
    QVERIFY(f->editors.isEmpty());
}

void TestTrackPanel::deleteAskedAndAcknowledged()
{
    // Accessibility is turned on for this test and turned off again at its end.
    QAccessible::setActive(true);
    f->ui().admin.Label_TrackData->show();
    f->answer = QMessageBox::Yes;
    // With Yes, the delete sends its command straight away, with no timer step.
    f->ui().admin.BitBtn_TrackDel->click();

    QCOMPARE(f->questions.size(), 1);
    QCOMPARE(f->questions.first().text, QStringLiteral("Delete the GPS track stored in the device?"));
    // The flag stays set for as long as the delete waits for its acknowledgement.
    QVERIFY(SessionProbe::trackDeleteFlag(*f->session));
    QVERIFY(!f->shown(f->ui().admin.Label_TrackData));
    QCOMPARE(f->line->written, QList<QByteArray>{nmea::frame(QStringLiteral("PKVX,SET,TRACK,0"))});
    // The delete waits for its acknowledgement as an exchange of its own.
    QVERIFY(f->session->isBusy());

    // Any other answer leaves it waiting.
    f->feed(nmea::withChecksum(QStringLiteral("PKVX,RES,FREQ,2087,2088")) + u'\r');
    QVERIFY(!f->shown(f->ui().admin.Label_TrackData));
    // Only the acknowledgement ends the delete: it clears the flag, shows "No Data" and frees the
    // session.
    f->feed(nmea::withChecksum(QStringLiteral("PKVX,RES,ACK")) + u'\r');
    QVERIFY(f->shown(f->ui().admin.Label_TrackData));
    QVERIFY(!SessionProbe::trackDeleteFlag(*f->session));
    QVERIFY(!f->session->isBusy());
    QCOMPARE(f->ui().admin.Label_TrackData->accessibleName(), QStringLiteral("No Data"));
    QAccessible::setActive(false);
}

// Both questions of the group ask with No as the default; the refusals
// are errors.
void TestTrackPanel::promptsAsTheBoxesShowThem()
{
    // The default answer to this first question is used; only how the question is asked is
    // checked.
    f->ui().admin.BitBtn_TrackDel->click();
    QCOMPARE(f->questions.size(), 1);
    QCOMPARE(f->questions[0].caption, QStringLiteral("GPS-Track"));
    QCOMPARE(f->questions[0].icon, Prompts::Icon::Question);
    QCOMPARE(f->questions[0].buttons, Prompts::Yes | Prompts::No);
    QCOMPARE(f->questions[0].defaultButton, Prompts::No);
    {
        QFile file(f->trackPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One point is enough for the download to ask before it replaces the file.
        file.write("2026-01-02T03:04:00Z\t18.000000\t-34.000000\t0\r\n");
    }
    f->download();
    QCOMPARE(f->questions.size(), 2);
    QCOMPARE(f->questions[1].icon, Prompts::Icon::Question);
    QCOMPARE(f->questions[1].buttons, Prompts::Yes | Prompts::No);
    QCOMPARE(f->questions[1].defaultButton, Prompts::No);
    // With the line closed, a delete is refused with a critical error box captioned "Error".
    f->line->opened = false;
    f->ui().admin.BitBtn_TrackDel->click();
    QCOMPARE(f->prompts.calls.last().caption, QStringLiteral("Error"));
    QCOMPARE(f->prompts.calls.last().icon, Prompts::Icon::Critical);
}

void TestTrackPanel::deleteDeclined()
{
    f->ui().admin.Label_TrackData->show();
    // No leaves both the device and the label as they were.
    f->answer = QMessageBox::No;
    f->ui().admin.BitBtn_TrackDel->click();
    QCOMPARE(f->questions.size(), 1);
    QVERIFY(f->line->written.isEmpty());
    QVERIFY(!SessionProbe::trackDeleteFlag(*f->session));
    QVERIFY(f->shown(f->ui().admin.Label_TrackData));
}

void TestTrackPanel::deleteWithoutConnection()
{
    f->line->opened = false;
    f->answer = QMessageBox::Yes;
    f->ui().admin.BitBtn_TrackDel->click();
    // The connection is checked before the question, so an unconnected delete asks nothing and
    // only tells the user to connect.
    QVERIFY(f->questions.isEmpty());
    QVERIFY(!SessionProbe::trackDeleteFlag(*f->session));
    QCOMPARE(f->messages.size(), 1);
    QVERIFY(f->messages.first().contains(QLatin1String("Connect")));
}

// Without a connection no file is asked for and nothing is sent.
void TestTrackPanel::downloadWithoutConnection()
{
    f->line->opened = false;
    // The connection is checked before the file dialog, so nothing is asked for and the error
    // tells the user to press "Download" again.
    f->ui().admin.BitBtn_DownloadTrack->click();
    QVERIFY(f->dialogs.isEmpty());
    QVERIFY(!f->shown(f->ui().admin.Label_Loading));
    QVERIFY(!f->session->isBusy());
    QVERIFY(f->line->written.isEmpty());
    QCOMPARE(f->messages.size(), 1);
    QVERIFY(f->messages.first().startsWith(QLatin1String("Error: ")));
    QVERIFY(f->messages.first().contains(QLatin1String("No device is connected")));
    QVERIFY(f->messages.first().contains(QLatin1String("press \"Download\" again")));
}

KORVEX_TEST_MAIN(tst_track_panel, TestTrackPanel)
#include "tst_track_panel.moc"
