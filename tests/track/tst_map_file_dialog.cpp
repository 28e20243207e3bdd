// The open dialog of a map file, preset for the chosen region.

#include "track/MapFileDialog.h"

#include <QTest>

// TCountry is declared a metatype so it can be a column of test data.
Q_DECLARE_METATYPE(TCountry)

class TestMapFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void dialogPreset_data();
    void dialogPreset();
};

void TestMapFileDialog::dialogPreset_data()
{
    QTest::addColumn<TCountry>("country");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("filter");
    // Only Africa's filter also offers every file. North-America-E's filter is labelled with its
    // file name stem, the other rows with Map-File.
    QTest::newRow("Africa offers every file too") << cyAfrica << "Africa.za" << "za" << "Map-File (*.za);;*.* (*)";
    QTest::newRow("North-America-E names its filter")
        << cyNorthamerica_E << "Northamerica_East.ne" << "ne" << "Northamerica_East (*.ne)";
    QTest::newRow("UK") << cyUK << "UK.uk" << "uk" << "Map-File (*.uk)";
    QTest::newRow("Indonesia-W") << cyIndonesia_W << "Indonesia_W.i1" << "i1" << "Map-File (*.i1)";
}

void TestMapFileDialog::dialogPreset()
{
    QFETCH(TCountry, country);
    QFETCH(QString, fileName);
    QFETCH(QString, suffix);
    QFETCH(QString, filter);
    // openPreset only fills in the settings. The folder passes through unchanged, and the title is
    // the same for every row.
    const MapFileDialog d = mapdialog::openPreset(country, QStringLiteral("/data/folder"));
    QCOMPARE(d.title, QStringLiteral("Map-Open"));
    QCOMPARE(d.folder, QStringLiteral("/data/folder"));
    QCOMPARE(d.fileName, fileName);
    QCOMPARE(d.defaultSuffix, suffix);
    QCOMPARE(d.filter, filter);
}

QTEST_GUILESS_MAIN(TestMapFileDialog)
#include "tst_map_file_dialog.moc"
