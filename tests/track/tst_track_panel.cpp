// The group "GPS-Track" of the main window on a scripted line and a timer
// fired by hand: what the labels, the buttons and the hooks do through a
// download and a delete, and every way out of them.

#include "support/SessionProbe.h"
#include "main/MainWindowFixture.h"

#include "data/RegionMapFile.h"
#include "link/NmeaCodec.h"
#include "track/TrackPanel.h"
#include "ui_UnitMain.h"

#include <QAccessible>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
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
        panel->downloadSequence().setToday([] { return QDate(2026, 3, 14); });
        panel->chooseMapFile = [this](const TMapFileDialog &d) {
            dialogs << d;
            return chosen;
        };
        QObject::connect(&map, &MapDocument::mapNameChanged, [this](const QString &path) { made << path; });
        panel->openMapEditor = [this](const QString &path) { editors << path; };
        chosen = QDir(dir.path()).filePath(QStringLiteral("Trip.za"));
        writeRegionFile(cyAfrica);
        line->opened = true;
    }

    void writeRegionFile(TCountry country)
    {
        QFile file(QDir(dir.path()).filePath(region::regionMapFileName(country)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(regionMapFile(region::pages(country), WaterFlags{}));
    }

    // Presses "Download" and lets the first step send its query.
    void download()
    {
        ui().BitBtn_DownloadTrack->click();
        if (session->isBusy())
            timer->fireNow();
    }

    void reply(const QString &body) { feed(nmea::withChecksum(body) + u'\r'); }

    Ui::TFormMain &ui() { return *form->ui; }
    bool shown(QWidget *w) const { return !w->isHidden(); }
    QByteArray trackFile() const
    {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("Trip_Track.dat")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir dir;
    TrackPanel *panel = nullptr;
    QString chosen;
    QList<TMapFileDialog> dialogs;
    QStringList made;
    QStringList editors;
};

const QByteArray kGet = "$PKVX,GET,TRACK*" + nmea::checksumText(nmea::checksum("PKVX,GET,TRACK")).toLatin1() + "\r\n";

} // namespace

class TestTrackPanel : public QObject
{
    Q_OBJECT

private slots:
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

    void deleteAskedAndAcknowledged();
    void deleteDeclined();
    void deleteWithoutConnection();
    void downloadWithoutConnection();

private:
    std::unique_ptr<PanelFixture> f;
};

void TestTrackPanel::downloadWithPoints()
{
    f->ui().Label_TrackData->show(); // from an earlier delete
    f->ui().BitBtn_DownloadTrack->click();

    QVERIFY(!f->shown(f->ui().Label_TrackData));
    QCOMPARE(f->dialogs.size(), 1);
    QCOMPARE(f->ui().Panel_MapName->text(), QStringLiteral("Trip.za"));
    QVERIFY(f->shown(f->ui().Label_Loading));
    QCOMPARE(f->ui().Label_Loading->accessibleName(), QStringLiteral("Loading..."));
    QVERIFY(f->session->isBusy());
    QVERIFY(!f->ui().BitBtn_DownloadTrack->isEnabled());
    QVERIFY(!f->ui().BitBtn_TrackDel->isEnabled());

    f->timer->fireNow();
    QCOMPARE(f->line->written, QList<QByteArray>{kGet});
    QCOMPARE(f->timer->lastInterval, 5000);

    f->reply(QStringLiteral("PKVX,RES,TRACK,1,033B85,8FB19C"));
    QVERIFY(f->shown(f->ui().Label_Loading));
    QVERIFY(f->made.isEmpty());
    f->reply(QStringLiteral("PKVX,RES,TRACK,0,033BA3,8FB29D"));

    QVERIFY(!f->shown(f->ui().Label_Loading));
    QVERIFY(!f->shown(f->ui().Label_TrackData));
    QCOMPARE(f->made, QStringList{f->chosen});
    QCOMPARE(f->ui().PageControl->currentWidget(), f->ui().TabSheet_Map);
    QCOMPARE(f->trackFile(), QByteArray("2026-03-07T14:05:00Z\t18.433330\t-33.908330\t0\r\n"
                                        "2026-03-07T14:35:00Z\t20.575000\t-33.908330\t0\r\n"));
    QVERIFY(f->editors.isEmpty());

    // The map editor step follows 100 ms later and frees the buttons first.
    QCOMPARE(f->timer->lastInterval, 100);
    f->timer->fireNow();
    QCOMPARE(f->editors, QStringList{f->chosen});
    QVERIFY(!f->session->isBusy());
    QVERIFY(f->ui().BitBtn_DownloadTrack->isEnabled());
    QVERIFY(f->ui().BitBtn_TrackDel->isEnabled());
    QCOMPARE(f->panel->mapName(), f->chosen);
    QCOMPARE(f->panel->track().Path.size(), 2);
    f->flush();
    QVERIFY(f->messages.isEmpty());
}

void TestTrackPanel::emptyLogShowsNoData()
{
    f->download();
    f->reply(QStringLiteral("PKVX,RES,TRACK,0"));
    QVERIFY(!f->shown(f->ui().Label_Loading));
    QVERIFY(f->shown(f->ui().Label_TrackData));
    QCOMPARE(f->ui().Label_TrackData->accessibleName(), QStringLiteral("No Data"));
    QCOMPARE(f->trackFile(), QByteArray());
    // The map file counts as chosen, but there is nothing to look at.
    QCOMPARE(f->made, QStringList{f->chosen});
    QVERIFY(f->ui().PageControl->currentWidget() != f->ui().TabSheet_Map);
    QVERIFY(!f->session->isBusy());
    f->timer->fireNow();
    QVERIFY(f->editors.isEmpty());
}

void TestTrackPanel::silentDeviceShowsNoDataAndSays()
{
    f->download();
    QCOMPARE(f->session->responseStatus(), quint8(rs::WaitTrack));
    f->timer->fireNow(); // five seconds later
    f->flush();
    QVERIFY(!f->shown(f->ui().Label_Loading));
    QVERIFY(f->shown(f->ui().Label_TrackData));
    QCOMPARE(f->messages, QStringList{QStringLiteral("Error: ") + QLatin1String(trackdownload::kNoAnswerMessage)});
    QCOMPARE(f->session->responseStatus(), quint8(rs::Finished));
    QVERIFY(f->ui().BitBtn_DownloadTrack->isEnabled());
    QVERIFY(f->made.isEmpty());
    QCOMPARE(f->trackFile(), QByteArray("(missing)"));
}

void TestTrackPanel::cancelledChoiceShowsNoData()
{
    f->chosen.clear();
    f->ui().BitBtn_DownloadTrack->click();
    QVERIFY(f->shown(f->ui().Label_TrackData));
    QVERIFY(!f->shown(f->ui().Label_Loading));
    QVERIFY(!f->session->isBusy());
    QVERIFY(f->line->written.isEmpty());
    QVERIFY(f->ui().Panel_MapName->text().isEmpty());
}

// Without the test hook the file dialog opens in the data folder with the
// region map file chosen; taking it starts the download.
void TestTrackPanel::fileDialogOffersTheRegionFile()
{
    f->panel->chooseMapFile = nullptr;
    const QString regionFile = QDir(f->dir.path()).filePath(QStringLiteral("Africa.za"));
    QString title, folder;
    QStringList filters, selected;
    bool existingOnly = false;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QFileDialog *>(modal);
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
        QMetaObject::invokeMethod(dialog, "accept");
    });
    f->ui().BitBtn_DownloadTrack->click();
    QCOMPARE(title, QStringLiteral("Map-Open"));
    QCOMPARE(folder, QDir(f->dir.path()).absolutePath());
    QCOMPARE(filters, QStringList{"Map-File (*.za)"});
    QCOMPARE(selected, QStringList{regionFile});
    QVERIFY(existingOnly);
    QCOMPARE(f->panel->mapName(), regionFile);
    QCOMPARE(f->ui().Panel_MapName->text(), QStringLiteral("Africa.za"));
    QVERIFY(f->session->isBusy());
}

void TestTrackPanel::dialogPresetFollowsRegion()
{
    f->session->setMapCountry(cyUK);
    f->writeRegionFile(cyUK);
    f->chosen = QDir(f->dir.path()).filePath(QStringLiteral("UK.uk"));
    f->download();
    QCOMPARE(f->dialogs.size(), 1);
    const TMapFileDialog &d = f->dialogs.first();
    QCOMPARE(d.title, QStringLiteral("Map-Open"));
    QCOMPARE(d.folder, f->dir.path());
    QCOMPARE(d.fileName, QStringLiteral("UK.uk"));
    QCOMPARE(d.filter, QStringLiteral("Map-File (*.uk)"));

    // The points lie on the UK's pages: page 0's south-west corner is
    // 48° N, 12° W.
    f->reply(QStringLiteral("PKVX,RES,TRACK,0,033B85,800000"));
    QCOMPARE(f->panel->track().Path.size(), 1);
    QCOMPARE(f->panel->track().Path.first().Position.Lat, 48.0);
    QCOMPARE(f->panel->track().Path.first().Position.Lon, -12.0);
}

void TestTrackPanel::missingRegionFile()
{
    QVERIFY(QFile::remove(QDir(f->dir.path()).filePath(QStringLiteral("Africa.za"))));
    f->ui().BitBtn_DownloadTrack->click();
    QCOMPARE(f->messages.size(), 1);
    QVERIFY(f->messages.first().startsWith(QLatin1String("Error: ")));
    QVERIFY(f->messages.first().contains(QLatin1String("Africa.za")));
    QVERIFY(f->messages.first().contains(QLatin1String("press \"Download\" again")));
    QVERIFY(f->shown(f->ui().Label_TrackData));
    QVERIFY(!f->shown(f->ui().Label_Loading));
    QVERIFY(!f->session->isBusy());
    QVERIFY(f->line->written.isEmpty());
}

// The region map file is read at the first download of a connection; a
// disconnect makes the next download read it again.
void TestTrackPanel::regionFileReadOncePerConnection()
{
    f->download();
    f->reply(QStringLiteral("PKVX,RES,TRACK,0"));
    QVERIFY(QFile::remove(QDir(f->dir.path()).filePath(QStringLiteral("Africa.za"))));

    f->download();
    QVERIFY(f->messages.isEmpty());
    QVERIFY(f->session->isBusy());
    f->reply(QStringLiteral("PKVX,RES,TRACK,0"));

    f->session->disconnectPort();
    f->line->opened = true;
    f->ui().BitBtn_DownloadTrack->click();
    QCOMPARE(f->messages.size(), 1);
    QVERIFY(f->messages.first().contains(QLatin1String("Africa.za")));
}

void TestTrackPanel::disconnectEndsLoading()
{
    f->download();
    QVERIFY(f->shown(f->ui().Label_Loading));
    f->ui().BitBtn_Disconnect->setEnabled(true);
    f->ui().BitBtn_Disconnect->click();
    QVERIFY(!f->shown(f->ui().Label_Loading));
    QVERIFY(!f->session->isBusy());
    QVERIFY(f->ui().BitBtn_DownloadTrack->isEnabled());
    QVERIFY(f->ui().BitBtn_TrackDel->isEnabled());
    QVERIFY(f->made.isEmpty());
}

void TestTrackPanel::buttonsLockedWhileAnotherExchangeRuns()
{
    QVERIFY(f->session->startReadOut());
    QVERIFY(!f->ui().BitBtn_DownloadTrack->isEnabled());
    QVERIFY(!f->ui().BitBtn_TrackDel->isEnabled());

    // Pressed anyway (the handler is reachable without the button): the
    // download is refused and says why; nothing is left loading.
    f->panel->BitBtn_DownloadTrackClick();
    QVERIFY(!f->shown(f->ui().Label_Loading));
    QCOMPARE(f->messages.size(), 1);
    QVERIFY(f->messages.first().contains(QLatin1String("Another exchange")));
    QCOMPARE(f->session->exchangeStep(), 2);
}

void TestTrackPanel::deleteAskedAndAcknowledged()
{
    QAccessible::setActive(true);
    f->ui().Label_TrackData->show();
    f->answer = QMessageBox::Yes;
    f->ui().BitBtn_TrackDel->click();

    QCOMPARE(f->questions.size(), 1);
    QCOMPARE(f->questions.first().text, QStringLiteral("Delete the GPS track stored in the device?"));
    QVERIFY(SessionProbe::trackDeleteFlag(*f->session));
    QVERIFY(!f->shown(f->ui().Label_TrackData));
    QCOMPARE(f->line->written, QList<QByteArray>{nmea::frame(QStringLiteral("PKVX,SET,TRACK,0"))});
    QVERIFY(!f->session->isBusy());

    // Any other answer leaves it waiting; there is no timeout.
    f->feed(nmea::withChecksum(QStringLiteral("PKVX,RES,FREQ,2087,2088")) + u'\r');
    QVERIFY(!f->shown(f->ui().Label_TrackData));
    f->feed(nmea::withChecksum(QStringLiteral("PKVX,RES,ACK")) + u'\r');
    QVERIFY(f->shown(f->ui().Label_TrackData));
    QVERIFY(!SessionProbe::trackDeleteFlag(*f->session));
    QCOMPARE(f->ui().Label_TrackData->accessibleName(), QStringLiteral("No Data"));
    QAccessible::setActive(false);
}

void TestTrackPanel::deleteDeclined()
{
    f->ui().Label_TrackData->show();
    f->answer = QMessageBox::No;
    f->ui().BitBtn_TrackDel->click();
    QCOMPARE(f->questions.size(), 1);
    QVERIFY(f->line->written.isEmpty());
    QVERIFY(!SessionProbe::trackDeleteFlag(*f->session));
    QVERIFY(f->shown(f->ui().Label_TrackData));
}

void TestTrackPanel::deleteWithoutConnection()
{
    f->line->opened = false;
    f->answer = QMessageBox::Yes;
    f->ui().BitBtn_TrackDel->click();
    QVERIFY(f->questions.isEmpty());
    QVERIFY(!SessionProbe::trackDeleteFlag(*f->session));
    QCOMPARE(f->messages.size(), 1);
    QVERIFY(f->messages.first().contains(QLatin1String("Connect")));
}

// Without a connection no file is asked for and nothing is sent.
void TestTrackPanel::downloadWithoutConnection()
{
    f->line->opened = false;
    f->ui().BitBtn_DownloadTrack->click();
    QVERIFY(f->dialogs.isEmpty());
    QVERIFY(!f->shown(f->ui().Label_Loading));
    QVERIFY(!f->session->isBusy());
    QVERIFY(f->line->written.isEmpty());
    QCOMPARE(f->messages.size(), 1);
    QVERIFY(f->messages.first().startsWith(QLatin1String("Error: ")));
    QVERIFY(f->messages.first().contains(QLatin1String("No device is connected")));
    QVERIFY(f->messages.first().contains(QLatin1String("press \"Download\" again")));
}

QTEST_MAIN(TestTrackPanel)
#include "tst_track_panel.moc"
