// The pages a download places its points on: read from the first six lines
// of a region map file, as the data generator writes them for every
// region, and what a damaged file gives. Also the open dialog's presets.

#include "data/RegionMapFile.h"
#include "track/MapFileDialog.h"
#include "track/RegionMapPages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// TCountry is declared a metatype so dialogPreset_data can use it as a column.
Q_DECLARE_METATYPE(TCountry)

class TestRegionMapPages : public QObject
{
    Q_OBJECT

private slots:
    void generatedFilesGiveTheCataloguePages();
    void lineEnds_data();
    void lineEnds();
    void damaged_data();
    void damaged();
    void missingFileNamesIt();

    void dialogPreset_data();
    void dialogPreset();
};

// Every region's file, as korvex-datagen writes it, reads back as the
// pages of the region's catalogue reference.
void TestRegionMapPages::generatedFilesGiveTheCataloguePages()
{
    // The five water flags follow the corners in the file; the pages come from the corners alone.
    const WaterFlags water{true, false, true, false, true};
    for (const TRegion &r : region::all()) {
        const TMapReference expected = region::pages(r.country);
        const RegionMapPages read =
            regionpages::parse(regionMapFile(expected, water), region::regionMapFileName(r.country));
        QVERIFY2(read.pages, qPrintable(read.error));
        QCOMPARE(*read.pages, expected);
        QVERIFY(read.error.isEmpty());
    }
}

void TestRegionMapPages::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray corners[] = {"15\t-36", "20\t-33", "20\t-36", "29\t-33", "29\t-36", "35.5\t-33.25"};
    QByteArray crlf, lf, noFlags;
    for (const QByteArray &c : corners) {
        crlf += c + "\r\n";
        lf += c + "\n";
        noFlags += c + "\n";
    }
    crlf += "1\r\n0\r\n1\r\n1\r\n0\r\n";
    lf += "1\n0\n1\n1\n0\n";
    QTest::newRow("CR LF") << crlf;
    QTest::newRow("LF") << lf;
    // The corners alone, without the last line's newline: the flags and the final line end may be
    // missing.
    QTest::newRow("only the corners") << noFlags.chopped(1);
    // A leading blank, a plus sign, a trailing point and a ".0" are all read as numbers.
    QTest::newRow("blanks and signs") << QByteArray(" +15 \t-36.0\n20.\t-33\n20\t-36\n29\t-33\n29\t-36\n35.5\t-33.25");
}

void TestRegionMapPages::lineEnds()
{
    QFETCH(QByteArray, bytes);
    const RegionMapPages read = regionpages::parse(bytes, QStringLiteral("Africa.za"));
    QVERIFY2(read.pages, qPrintable(read.error));
    const TPage p2 = mapref::page(*read.pages, 2);
    QCOMPARE(p2.South, -36.0);
    QCOMPARE(p2.West, 29.0);
    QCOMPARE(p2.North, -33.25);
    QCOMPARE(p2.East, 35.5);
    QCOMPARE(mapref::page(*read.pages, 0).West, 15.0);
}

void TestRegionMapPages::damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("what");
    // Six corner lines. replaced(i, ...) swaps the line numbered i + 1, and the empty piece after
    // the final newline makes the join end in a newline again.
    const QByteArray good = "15\t-36\n20\t-33\n20\t-36\n29\t-33\n29\t-36\n35\t-33\n";
    auto replaced = [&](int index, const QByteArray &with) {
        QList<QByteArray> lines = good.split('\n');
        lines[index] = with;
        return lines.join('\n');
    };
    QTest::newRow("empty file") << QByteArray() << 1 << "page corner missing";
    QTest::newRow("five lines") << good.left(good.lastIndexOf('\n', good.size() - 2) + 1) << 6 << "page corner missing";
    QTest::newRow("decimal comma") << replaced(2, "20,5\t-36") << 3 << "is not a page corner";
    QTest::newRow("no tab") << replaced(0, "15 -36") << 1 << "is not a page corner";
    QTest::newRow("blank line") << replaced(1, "") << 2 << "is not a page corner";
    QTest::newRow("exponent") << replaced(3, "2.9e1\t-33") << 4 << "is not a page corner";
    QTest::newRow("not finite") << replaced(3, "inf\t-33") << 4 << "is not a page corner";
    QTest::newRow("latitude beyond the pole") << replaced(1, "20\t-91") << 2 << "does not lie on the earth";
    QTest::newRow("page without extent") << replaced(3, "20\t-33") << 3 << "page 1 has no extent";
    QTest::newRow("corners swapped") << QByteArray("20\t-33\n15\t-36\n20\t-36\n29\t-33\n29\t-36\n35\t-33\n") << 1
                                     << "page 0 has no extent";
    // The length is given because the bytes hold a NUL.
    QTest::newRow("binary") << QByteArray("\0\xff\t\x80\n", 5) << 1 << "is not a page corner";
    // 300 digits stand before the tab.
    QTest::newRow("very long line") << replaced(4, QByteArray(300, '1') + "\t-36") << 5 << "is not a page corner";
}

void TestRegionMapPages::damaged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, what);
    const RegionMapPages read = regionpages::parse(bytes, QStringLiteral("Africa.za"));
    QVERIFY(!read.pages);
    // Errors begin with the file name and the 1-based line number, then say what is wrong.
    QVERIFY2(read.error.startsWith(QStringLiteral("Africa.za, line %1: ").arg(line)), qPrintable(read.error));
    QVERIFY2(read.error.contains(what), qPrintable(read.error));
}

void TestRegionMapPages::missingFileNamesIt()
{
    QTemporaryDir dir;
    // The file does not exist yet, and the error names the full path.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("UK.uk"));
    const RegionMapPages read = regionpages::load(path);
    QVERIFY(!read.pages);
    QVERIFY(read.error.contains(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Once written from the UK's pages with default flags, the same path loads.
    file.write(regionMapFile(region::pages(cyUK), WaterFlags{}));
    file.close();
    const RegionMapPages loaded = regionpages::load(path);
    QVERIFY(loaded.pages);
    QCOMPARE(*loaded.pages, region::pages(cyUK));
}

void TestRegionMapPages::dialogPreset_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("filter");
    QTest::newRow("Africa offers every file too") << cyAfrica << "Africa.za" << "za" << "Map-File (*.za);;*.* (*)";
    QTest::newRow("North-America-E names its filter")
        << cyNorthamerica_E << "Northamerica_East.ne" << "ne" << "Northamerica_East (*.ne)";
    QTest::newRow("UK") << cyUK << "UK.uk" << "uk" << "Map-File (*.uk)";
    QTest::newRow("Indonesia-W") << cyIndonesia_W << "Indonesia_W.i1" << "i1" << "Map-File (*.i1)";
}

void TestRegionMapPages::dialogPreset()
{
    QFETCH(TCountry, country);
    QFETCH(QString, fileName);
    QFETCH(QString, suffix);
    QFETCH(QString, filter);
    const MapFileDialog d = mapdialog::openPreset(country, QStringLiteral("/data/folder"));
    QCOMPARE(d.title, QStringLiteral("Map-Open"));
    QCOMPARE(d.folder, QStringLiteral("/data/folder"));
    QCOMPARE(d.fileName, fileName);
    QCOMPARE(d.defaultSuffix, suffix);
    QCOMPARE(d.filter, filter);
}

QTEST_GUILESS_MAIN(TestRegionMapPages)
#include "tst_region_map_pages.moc"
