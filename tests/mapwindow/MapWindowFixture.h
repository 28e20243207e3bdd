#pragma once

#include "data/CoastLineFile.h"
#include "data/RegionMapFile.h"
#include "map/RegionChoice.h"
#include "windows/MapCanvas.h"
#include "map/MapDocument.h"
#include "windows/MapPainter.h"
#include "windows/Unit_Map.h"
#include "support/FakeLine.h"
#include "support/FakeSequencerTimer.h"
#include "support/RecordingPrompts.h"
#include "support/TestFiles.h"

#include "ui_Unit_Map.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Colours the map window paints: water and land.
constexpr QRgb Aqua = 0xFF00FFFF;
constexpr QRgb White = 0xFFFFFFFF;

// Test data of a small region: Singapore's three pages (99° E to 120° E,
// equator to 8° N, drawn on 880 x 335 pixels) with one island, a square
// from 107° E to 112° E and 2° N to 6° N. The view's corners lie in water,
// its centre (109.5° E, 4° N) on the island.
namespace singapore {

inline constexpr int Width = 880;
inline constexpr int Height = 335;

inline CoastPoint at(double lon, double lat)
{
    return CoastPoint{qRound(lon * 10000), qRound(lat * 10000)};
}

// A closed rectangle from west to east and south to north, points every
// half degree.
inline CoastPolyline rectangle(double west, double east, double south, double north)
{
    CoastPolyline ring;
    for (double lon = west; lon < east; lon += 0.5)
        ring.push_back(at(lon, south));
    for (double lat = south; lat < north; lat += 0.5)
        ring.push_back(at(east, lat));
    for (double lon = east; lon > west; lon -= 0.5)
        ring.push_back(at(lon, north));
    for (double lat = north; lat >= south; lat -= 0.5)
        ring.push_back(at(west, lat));
    return ring;
}

inline QByteArray islandCoastLine()
{
    return coastLineFile({rectangle(107.0, 112.0, 2.0, 6.0)});
}

// A large island, 101° E to 118° E and 1° N to 7° N, that holds an inner
// sea, 103° E to 107° E and 2.5° N to 5.5° N. Of the view's five fill
// seeds the corners lie in the open sea and the centre (109.5° E, 4° N) on
// the island: none reaches the inner sea.
inline QByteArray lagoonCoastLine()
{
    return coastLineFile({rectangle(101.0, 118.0, 1.0, 7.0), rectangle(103.0, 107.0, 2.5, 5.5)});
}

inline constexpr TKoord InnerSea{4.0, 105.0};
inline constexpr TKoord OnTheIsland{4.0, 112.0};
inline constexpr TKoord OpenSea{7.5, 100.0};

inline QByteArray regionFile()
{
    return regionMapFile(region::pages(cySingapore), WaterFlags{true, true, true, true, false});
}

} // namespace singapore

// The coast-line marks of all pages.
inline int markCount(const TMapContent &content)
{
    int n = 0;
    for (const TCircleF &page : content.marks)
        n += static_cast<int>(page.size());
    return n;
}

// A map window without a device, with the region data of
// Singapore in a temporary data folder. Message boxes, questions and file
// dialogs are answered by the fixture and recorded.
struct MapWindowFixture
{
    explicit MapWindowFixture(bool withCoastLine = true)
    {
        data = dir.filePath(QStringLiteral("data"));
        maps = dir.filePath(QStringLiteral("maps"));
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QDir().mkpath(maps));
        QVERIFY(writeAll(QDir(data).filePath(QStringLiteral("Singapore.sg")), singapore::regionFile()));
        if (withCoastLine)
            QVERIFY(
                writeAll(QDir(data).filePath(QStringLiteral("Singapore_CoastLine.dat")), singapore::islandCoastLine()));

        region.setCountry(cySingapore);
        document.setDataFolder(data);
        form = std::make_unique<TForm_Map>(region, document);
        form->presetDialogs(cySingapore, data);
        form->setPrompts(prompts);
        prompts.answerRule = [this](const RecordingPrompts::Call &) {
            return answers.isEmpty() ? Prompts::Cancel : static_cast<Prompts::Button>(answers.takeFirst());
        };
        prompts.fileRule = [this](const RecordingPrompts::Call &choice) {
            return choice.kind == RecordingPrompts::Kind::SaveFile ? saveChoice : openChoice;
        };
        TMapWindowLinks links;
        links.adminMode = [this] { return admin; };
        links.geofenceZone = [this] { return geofenceZone; };
        links.coastZone = [this] { return coastZone; };
        links.geofenceZoneEdited = [this](const QString &t) { zoneEdits.append(QStringLiteral("geofence ") + t); };
        links.coastZoneEdited = [this](const QString &t) { zoneEdits.append(QStringLiteral("coast ") + t); };
        links.zoneChangeSeen = [this] { ++zoneChangesSeen; };
        links.ship = [] {
            KmlShip ship;
            ship.mmsi = QStringLiteral("211234560");
            ship.shipName = QStringLiteral("A&B <Test>");
            ship.shipType = QStringLiteral("030 = Vessel - Fishing");
            ship.area = QStringLiteral("Straits");
            return ship;
        };
        form->setLinks(links);
    }

    QString mapPath(const QString &name) const { return QDir(maps).filePath(name); }

    // Shows the window as the editor does and lets its activation run
    // (choosing, loading and drawing the map).
    void open()
    {
        form->show();
        QCoreApplication::processEvents();
    }

    // Opens the map `name` in the maps folder (chosen before, as after a
    // save or a track download).
    void openMap(const QString &name)
    {
        document.setMapName(mapPath(name), true);
        open();
    }

    void close()
    {
        form->close();
        QCoreApplication::processEvents();
    }

    Ui::TForm_Map &ui() { return *form->ui; }
    const QImage &picture() const { return form->picture(); }
    QRgb pixel(int x, int y) const { return picture().pixel(x, y) | 0xFF000000u; }

    // The pixel of a point of the current view.
    QPoint pixelOf(double lon, double lat) const
    {
        const TMapProjection p = form->canvas().view.projection();
        return QPoint(p.x(lon), p.y(lat));
    }

    void click(const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
    {
        form->canvas().press(at, button);
        form->canvas().release(at, button);
    }

    void drag(const QPoint &from, const QPoint &to, Qt::MouseButton button = Qt::LeftButton)
    {
        form->canvas().press(from, button);
        form->canvas().move((from + to) / 2);
        form->canvas().move(to);
        form->canvas().release(to, button);
    }

    QStringList edges()
    {
        return {ui().Edit_Lon_W->text(), ui().Edit_Lat_N->text(), ui().Edit_Lat_S->text(), ui().Edit_Lon_E->text()};
    }

    QTemporaryDir dir;
    QString data;
    QString maps;
    RegionChoice region;
    MapDocument document;
    RecordingPrompts prompts;
    std::unique_ptr<TForm_Map> form;

    QStringList &messages = prompts.messages;
    QList<RecordingPrompts::Call> &questions = prompts.questions;
    QList<QMessageBox::StandardButton> answers;
    QString openChoice;
    QString saveChoice;
    QList<TMapFileDialog> &openDialogs = prompts.openDialogs;
    QList<TMapFileDialog> &saveDialogs = prompts.saveDialogs;
    QList<QUrl> &opened = prompts.urls;
    bool admin = true;
    QString geofenceZone = QStringLiteral("6");
    QString coastZone = QStringLiteral("3");
    QStringList zoneEdits;
    int zoneChangesSeen = 0;
};
