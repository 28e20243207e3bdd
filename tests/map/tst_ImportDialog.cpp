// "Import…" from the file choice to the map: the preview shows what goes
// in and what is left out, its choices change the plan, "Accept" adds the
// plan as one undo step, "Cancel" and an unreadable file add nothing.

#include "windows/ImportDialog.h"
#include "windows/MapEditHistory.h"
#include "windows/MapImport.h"
#include "support/RecordingPrompts.h"
#include "support/TestCase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

const TMapPages NorwayPages{cyNorway, region::pages(cyNorway)};

// A harbour in page 0, a point in the South Atlantic and an L-shaped zone
// of 3 square degrees in page 1 (its bounding box has 4).
const QByteArray Zones = R"gis({"type": "FeatureCollection", "features": [
{"type": "Feature", "properties": {"name": "Harbour"}, "geometry": {"type": "Point", "coordinates": [5.25, 59.5]}},
{"type": "Feature", "properties": {"name": "Faraway"}, "geometry": {"type": "Point", "coordinates": [-30, -40]}},
{"type": "Feature", "properties": {"name": "Zone"}, "geometry": {"type": "Polygon", "coordinates": [[[12, 62], [14, 62], [14, 63], [13, 63], [13, 64], [12, 64], [12, 62]]]}}
]}
)gis";

QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

template<typename W> W *child(QWidget &dialog, const char *name)
{
    return dialog.findChild<W *>(QLatin1String(name));
}

struct TFixture
{
    QTemporaryDir dir;
    QString path;
    RecordingPrompts prompts;
    TMapContent content;
    TMapEditHistory history{content};
    TMapImport import;

    explicit TFixture(const QByteArray &bytes = Zones, const QString &name = QStringLiteral("zones.geojson"))
    {
        path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        content.marks[0] = {TKoord{58.0, 4.0}};
        prompts.files = {path};
        import.prompts = &prompts;
        import.history = &history;
        import.content = &content;
        import.map = NorwayPages;
        import.markRadiusNm = 3.0;
    }
};

} // namespace

class TestImportDialog : public QObject
{
    Q_OBJECT

private slots:
    void controlsNameTheirCaptions_data();
    void controlsNameTheirCaptions();
    void acceptAddsOneUndoStep();
    void choicesChangeThePlan();
    void cancelAddsNothing();
    void unreadableFileAddsNothing();
    void noFileChosenAddsNothing();
};

void TestImportDialog::controlsNameTheirCaptions_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");
    QTest::newRow("accept") << "BitBtn_Accept"
                            << "Accept";
    QTest::newRow("cancel") << "BitBtn_Cancel"
                            << "Cancel";
    QTest::newRow("marks") << "RadioButton_PointsAsMarks"
                           << "Coast-line marks";
    QTest::newRow("circles") << "RadioButton_PointsAsCircles"
                             << "Geofence circles";
    QTest::newRow("N") << "SpinBox_Rectangles"
                       << "Rectangles per polygon (N):";
    QTest::newRow("to add") << "ListBox_Import"
                            << "To add:";
    QTest::newRow("left out") << "ListBox_LeftOut"
                              << "Left out:";
}

void TestImportDialog::controlsNameTheirCaptions()
{
    QFETCH(QString, objectName);
    QFETCH(QString, caption);
    TFixture f;
    TImportDialog dialog(f.path, gisimport::read(f.path), f.content, NorwayPages, 3.0);
    QWidget *w = dialog.findChild<QWidget *>(objectName);
    QVERIFY(w);
    QCOMPARE(w->accessibleName(), caption);
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        QCOMPARE(button->text(), caption);
    // The status lines speak what they show.
    for (const char *status : {"Label_WordsLeft", "Label_Shares", "Label_Summary"}) {
        auto *label = child<QLabel>(dialog, status);
        QVERIFY(label);
        QVERIFY(!label->text().isEmpty());
        QCOMPARE(label->accessibleName(), label->text());
    }
}

void TestImportDialog::acceptAddsOneUndoStep()
{
    TFixture f;
    const TMapContent before = f.content;
    int shown = 0;
    f.import.showDialog = [&](TImportDialog &dialog) {
        ++shown;
        child<QRadioButton>(dialog, "RadioButton_PointsAsCircles")->click();
        child<QSpinBox>(dialog, "SpinBox_Rectangles")->setValue(1);
        QTest::mouseClick(child<QAbstractButton>(dialog, "BitBtn_Accept"), Qt::LeftButton);
        return dialog.result() == QDialog::Accepted;
    };
    QVERIFY(mapimport::run(f.import));
    QCOMPARE(shown, 1);
    QCOMPARE(f.prompts.openDialogs.size(), 1);
    const PromptFile &open = f.prompts.openDialogs.front();
    QCOMPARE(open.objectName, QStringLiteral("OpenDialog_Import"));
    for (const char *pattern : {"*.kml", "*.gpx", "*.geojson", "*.shp", "*.gpkg"})
        QVERIFY2(open.filter.contains(QLatin1String(pattern)), pattern);
    QVERIFY(f.prompts.messages.isEmpty());

    TMapContent after = before;
    after.circles[0] = {TKoord{59.5, 5.25}};
    after.regions[1] = {geoRect(64, 12, 14, 62)};
    QCOMPARE(f.content, after);
    QCOMPARE(f.history.stack().count(), 1);
    QCOMPARE(f.history.undoText(), QStringLiteral("Import zones.geojson"));
    f.history.undo();
    QCOMPARE(f.content, before);
    f.history.redo();
    QCOMPARE(f.content, after);
}

void TestImportDialog::choicesChangeThePlan()
{
    TFixture f;
    TImportDialog dialog(f.path, gisimport::read(f.path), f.content, NorwayPages, 3.0);
    auto *added = child<QListWidget>(dialog, "ListBox_Import");
    auto *leftOut = child<QListWidget>(dialog, "ListBox_LeftOut");
    auto *shares = child<QLabel>(dialog, "Label_Shares");
    auto *words = child<QLabel>(dialog, "Label_WordsLeft");

    QCOMPARE(items(leftOut), QStringList{QStringLiteral("Faraway: lies outside the pages of the region Norway")});
    QCOMPARE(items(added).first(), QStringLiteral("Harbour (zones): coast-line mark at 59.5000 N, 5.2500 E in page 0"));
    QCOMPARE(shares->text(), QStringLiteral("Polygon covered: 100.0 %; cover outside the polygon: 0.0 %."));
    QCOMPARE(words->text(), QStringLiteral("Left after the import: page 0: 509 mark words, 511 geofence words; "
                                           "page 1: 511 mark words, 507 geofence words; page 2: 511 mark words, "
                                           "511 geofence words."));

    child<QSpinBox>(dialog, "SpinBox_Rectangles")->setValue(1);
    QCOMPARE(shares->text(), QStringLiteral("Polygon covered: 100.0 %; cover outside the polygon: 25.0 %."));
    QVERIFY(words->text().contains(QStringLiteral("page 1: 511 mark words, 509 geofence words")));
    QCOMPARE(dialog.plan().added.regions[1].size(), 1);

    child<QRadioButton>(dialog, "RadioButton_PointsAsCircles")->click();
    QCOMPARE(dialog.options().points, TPointsAs::Circles);
    QVERIFY(words->text().contains(QStringLiteral("page 0: 510 mark words, 510 geofence words")));
    QCOMPARE(dialog.plan().added.circles[0].size(), 1);
    QVERIFY(dialog.plan().added.marks[0].isEmpty());
}

void TestImportDialog::cancelAddsNothing()
{
    TFixture f;
    const TMapContent before = f.content;
    f.import.showDialog = [&](TImportDialog &dialog) {
        QTest::mouseClick(child<QAbstractButton>(dialog, "BitBtn_Cancel"), Qt::LeftButton);
        return dialog.result() == QDialog::Accepted;
    };
    QVERIFY(!mapimport::run(f.import));
    QCOMPARE(f.content, before);
    QVERIFY(!f.history.canUndo());
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestImportDialog::unreadableFileAddsNothing()
{
    TFixture f(QByteArray("{\"type\": \"FeatureCollection\", \"features\": [{"), QStringLiteral("cut.geojson"));
    const TMapContent before = f.content;
    int shown = 0;
    f.import.showDialog = [&](TImportDialog &) {
        ++shown;
        return true;
    };
    QVERIFY(!mapimport::run(f.import));
    QCOMPARE(shown, 0);
    QCOMPARE(f.content, before);
    QVERIFY(!f.history.canUndo());
    QCOMPARE(f.prompts.messages.size(), 1);
    const RecordingPrompts::Call &box = f.prompts.calls.back();
    QCOMPARE(box.icon, Prompts::Icon::Critical);
    QCOMPARE(box.caption, QStringLiteral("Error"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Cannot import \"%1\": ").arg(QDir::toNativeSeparators(f.path))),
             qPrintable(box.text));
    QVERIFY(box.text.endsWith(QStringLiteral("\r\nNothing was imported. Please check the file in a GIS program, or "
                                             "choose a KML, GPX, GeoJSON, Shapefile or GeoPackage file.")));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestImportDialog::noFileChosenAddsNothing()
{
    TFixture f;
    f.prompts.files.clear();
    f.import.showDialog = [](TImportDialog &) { return true; };
    QVERIFY(!mapimport::run(f.import));
    QVERIFY(!f.history.canUndo());
    QVERIFY(f.prompts.messages.isEmpty());
}

KORVEX_TEST_MAIN(tst_import_dialog, TestImportDialog)
#include "tst_ImportDialog.moc"
