// Water that none of the view's five fill seeds reaches: the region map
// file's water seeds colour it in the map window. A small region written by
// the test (an island holding an inner sea), and Norway made by the data
// generator from GSHHG, whose Gulf of Bothnia and Baltic lie beyond every
// corner and the centre of its view.
//
// With KORVEX_SCREENS set to a folder, Norway's window is saved there as
// norway.png.

#include "MapWindowFixture.h"
#include "support/TestCase.h"

#include "data/DataGenerator.h"
#include "data/WaterSeeds.h"

#include <QDir>

namespace {

QRgb colourAt(MapWindowFixture &f, const TKoord &k)
{
    const QPoint p = f.pixelOf(k.Lon, k.Lat);
    return f.pixel(p.x(), p.y());
}

// The lagoon region, with or without seeds.
QByteArray lagoonRegionFile(const std::vector<TKoord> &seeds, bool withBlock)
{
    const QByteArray file = singapore::regionFile();
    return withBlock ? file + waterSeedsBlock(seeds) : file;
}

void useLagoon(MapWindowFixture &f, const QByteArray &regionFile)
{
    QVERIFY(writeAll(QDir(f.data).filePath(QStringLiteral("Singapore.sg")), regionFile));
    QVERIFY(writeAll(QDir(f.data).filePath(QStringLiteral("Singapore_CoastLine.dat")), singapore::lagoonCoastLine()));
}

} // namespace

Q_DECLARE_METATYPE(std::vector<TKoord>)

class TestMapWaterSeeds : public QObject
{
    Q_OBJECT

private slots:
    void innerSea_data()
    {
        using namespace singapore;
        QTest::addColumn<bool>("withBlock");
        QTest::addColumn<std::vector<TKoord>>("seeds");
        QTest::addColumn<QRgb>("innerSea");
        QTest::newRow("file without the block") << false << std::vector<TKoord>{} << White;
        QTest::newRow("block without seeds") << true << std::vector<TKoord>{} << White;
        QTest::newRow("one seed in the inner sea") << true << std::vector<TKoord>{InnerSea} << Aqua;
        QTest::newRow("seeds in the open sea only")
            << true << std::vector<TKoord>{OpenSea, TKoord{0.5, 119.0}} << White;
    }

    // The view's corners give the open sea, its centre the island; only a
    // seed reaches the inner sea. The island stays land whatever the file.
    void innerSea()
    {
        using namespace singapore;
        QFETCH(bool, withBlock);
        QFETCH(std::vector<TKoord>, seeds);
        QFETCH(QRgb, innerSea);
        MapWindowFixture f;
        useLagoon(f, lagoonRegionFile(seeds, withBlock));
        f.openMap(QStringLiteral("Trip.sg"));
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
        QVERIFY(f.ui().CheckBox_Colour->isChecked());
        QCOMPARE(colourAt(f, InnerSea), innerSea);
        QCOMPARE(colourAt(f, TKoord{3.0, 104.0}), innerSea);
        QCOMPARE(colourAt(f, OnTheIsland), White);
        QCOMPARE(colourAt(f, TKoord{6.5, 102.0}), White); // the island west of the inner sea
        QCOMPARE(colourAt(f, OpenSea), Aqua);
        QCOMPARE(f.pixel(0, 0), Aqua);
    }

    // Unticking "Color" shows no water at all; ticking it again shows the
    // inner sea again, also after a zoom whose flags all say land; a pan
    // unticks "Color".
    void followsColourZoomAndPan()
    {
        using namespace singapore;
        MapWindowFixture f;
        useLagoon(f, lagoonRegionFile({InnerSea}, true));
        f.openMap(QStringLiteral("Trip.sg"));
        QCOMPARE(colourAt(f, InnerSea), Aqua);
        f.ui().CheckBox_Colour->click();
        QCOMPARE(colourAt(f, InnerSea), White);
        QCOMPARE(colourAt(f, OpenSea), White);
        f.ui().CheckBox_Colour->click();
        QCOMPARE(colourAt(f, InnerSea), Aqua);

        // Zoomed without "Color", the new view's flags are read from a
        // white picture: all land. With "Color" ticked again the seed still
        // makes the inner sea water, and the island stays land.
        f.ui().CheckBox_Colour->click();
        f.drag(f.pixelOf(101.3, 6.8), f.pixelOf(110.0, 2.0), Qt::RightButton);
        QVERIFY(f.form->canvas().view.GeoMap.Left > 101.0 && f.form->canvas().view.GeoMap.Right < 118.0);
        QVERIFY(f.form->canvas().view.GeoMap.Top < 7.0 && f.form->canvas().view.GeoMap.Bottom > 1.0);
        QCOMPARE(f.ui().Shape_MM->accessibleName(), QStringLiteral("Centre: land"));
        QCOMPARE(f.ui().Shape_BR->accessibleName(), QStringLiteral("Bottom right: land"));
        f.ui().CheckBox_Colour->click();
        QCOMPARE(colourAt(f, InnerSea), Aqua);
        QCOMPARE(colourAt(f, TKoord{4.0, 102.0}), White);
        QCOMPARE(colourAt(f, OnTheIsland), White);

        f.form->BitBtn_1zu1Click();
        f.ui().SpeedButton_Left->click();
        QVERIFY(!f.ui().CheckBox_Colour->isChecked());
        QCOMPARE(colourAt(f, InnerSea), White);
    }

    // A saved map file is the region map file, the block included.
    void savedMapKeepsTheBlock()
    {
        using namespace singapore;
        MapWindowFixture f;
        const QByteArray region = lagoonRegionFile({InnerSea, OpenSea}, true);
        useLagoon(f, region);
        f.openMap(QStringLiteral("Trip.sg"));
        f.saveChoice = f.mapPath(QStringLiteral("Saved.sg"));
        QVERIFY(f.form->BitBtn_SaveClick());
        QCOMPARE(readAll(f.saveChoice), region);
    }

    // Norway's full view from the generator's data: the five flags give the
    // Norwegian Sea; the Gulf of Bothnia, the Baltic and the Gulf of Finland
    // come from the seeds; Sweden, Finland and their lakes stay land.
    void norwayShowsItsInnerSeas()
    {
        QTemporaryDir norway;
        DataGenOptions options;
        options.outDir = norway.path();
        options.regions = {cyNorway};
        options.allRegions = false;
        options.jobs = 1;
        const GmtTool gmt(ShorelineResolution::High);
        QVERIFY2(gmt.available(), "gmt is needed (scripts/setup installs it)");
        DataGenerator generator(options, gmt);
        QVERIFY2(generator.run(), qPrintable(generator.errors().join(u'\n')));

        MapWindowFixture f;
        f.document.setDataFolder(norway.path());
        f.region.setCountry(cyNorway);
        f.form->presetDialogs(cyNorway, norway.path());
        f.openMap(QStringLiteral("Trip.no"));
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
        QCOMPARE(f.picture().size(), QSize(region::of(cyNorway).canvasWidth, region::of(cyNorway).canvasHeight));
        QVERIFY(!f.document.region().file().WaterSeeds.isEmpty());

        const QString screens = qEnvironmentVariable("KORVEX_SCREENS");
        if (!screens.isEmpty()) {
            QDir().mkpath(screens);
            QVERIFY(f.form->grab().save(QDir(screens).filePath(QStringLiteral("norway.png"))));
        }

        const struct
        {
            const char *place;
            TKoord at;
            QRgb colour;
        } places[] = {
            {"Norwegian Sea", {68.0, 5.0}, Aqua},       {"Bothnian Sea", {61.5, 19.8}, Aqua},
            {"Bothnian Bay", {64.8, 23.0}, Aqua},       {"Baltic east of Gotland", {58.0, 20.0}, Aqua},
            {"Gulf of Finland", {59.8, 25.0}, Aqua},    {"Jaemtland, Sweden", {62.5, 15.0}, White},
            {"Lakeland, Finland", {62.5, 26.0}, White}, {"Lake Vaenern", {58.9, 13.3}, White},
            {"Lake Ladoga", {61.0, 31.5}, White},
        };
        for (const auto &p : places)
            QVERIFY2(colourAt(f, p.at) == p.colour, p.place);
    }
};

KORVEX_TEST_MAIN(tst_map_water_seeds, TestMapWaterSeeds)
#include "tst_MapWaterSeeds.moc"
