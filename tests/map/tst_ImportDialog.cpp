// "Import…" from the file choice to the map: the preview shows what goes
// in and what is left out over the region's coast, its choices change the
// plan (worked out away from the window's thread, a newer choice
// superseding the one being worked out), "Accept" adds the plan as one undo
// step, "Cancel" and an unreadable file add nothing.

#include "map/MapProjection.h"
#include "windows/ImportDialog.h"
#include "windows/ImportDialogPreview.h"
#include "windows/MapPainter.h"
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
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// The region and pages that every dialog and import here plans against: the harbour falls in page
// 0, the zone in page 1, and the point at 40 S, 30 W outside them all.
const TMapPages NorwayPages{cyNorway, region::pages(cyNorway)};

// A harbour in page 0, a point in the South Atlantic and an L-shaped zone
// of 3 square degrees in page 1 (its bounding box has 4).
const QByteArray Zones = R"gis({"type": "FeatureCollection", "features": [
{"type": "Feature", "properties": {"name": "Harbour"}, "geometry": {"type": "Point", "coordinates": [5.25, 59.5]}},
{"type": "Feature", "properties": {"name": "Faraway"}, "geometry": {"type": "Point", "coordinates": [-30, -40]}},
{"type": "Feature", "properties": {"name": "Zone"}, "geometry": {"type": "Polygon", "coordinates": [[[12, 62], [14, 62], [14, 63], [13, 63], [13, 64], [12, 64], [12, 62]]]}}
]}
)gis";

// Collects each row's text in list order, so comparing it with a QStringList also checks the
// order; an empty list gives an empty QStringList.
QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Finds a widget by its objectName and returns null when no child of type W bears that name.
template<typename W> W *child(QWidget &dialog, const char *name)
{
    return dialog.findChild<W *>(QLatin1String(name));
}

// Waits for the plan of the choices shown: it is worked out on a thread of
// its own. Long enough for some thousand corners under the sanitizers.
bool planShown(TImportDialog &dialog)
{
    // A plan already shown has emitted planShown before this call, so waiting for the signal would
    // only time out.
    if (!dialog.planning())
        return true;
    QSignalSpy shown(&dialog, &TImportDialog::planShown);
    // The wait counts only if no plan is still being worked out after the signal, since a newer
    // choice may have started one.
    return shown.wait(120000) && !dialog.planning();
}

// A temporary folder holding the file to import, prompts that answer the open dialog with that
// file, and map content with its edit history, all wired into one TMapImport ready for
// mapimport::run.
struct TFixture
{
    QTemporaryDir dir;
    QString path;
    RecordingPrompts prompts;
    TMapContent content;
    // history is bound to content, so content must be declared before it and built first.
    TMapEditHistory history{content};
    TMapImport import;

    // Writes the three features of Zones by default; a test passes other bytes and a name to
    // import a different file.
    explicit TFixture(const QByteArray &bytes = Zones, const QString &name = QStringLiteral("zones.geojson"))
    {
        path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        // One mark already on page 0 (58 N, 4 E), so the comparisons with the content from before
        // show that an import adds to the map and keeps what was there.
        content.marks[0] = {TKoord{58.0, 4.0}};
        // The open prompt answers with this file; noFileChosenAddsNothing empties the list.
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
    void previewDrawsTheCoastUnderTheObjects();
    void newerChoiceSupersedesThePlanBeingWorkedOut();
};

// Each row pairs a control's objectName with the caption that must be both its accessible name
// and, for buttons, its text.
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
    // The dialog is built directly from the read file, as mapimport::run would show it; 3.0 is the
    // same value the fixture gives import.markRadiusNm.
    TImportDialog dialog(f.path, gisimport::read(f.path), f.content, NorwayPages, 3.0);
    QWidget *w = dialog.findChild<QWidget *>(objectName);
    QVERIFY(w);
    QCOMPARE(w->accessibleName(), caption);
    // Only buttons carry a text of their own: for the radio buttons the check covers both text and
    // accessible name, while the spin box and lists are skipped here.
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
    // Stands in for showing the dialog: mapimport::run calls it once and imports only if it
    // returns true.
    f.import.showDialog = [&](TImportDialog &dialog) {
        ++shown;
        // Each change starts a new plan; planShown then waits for the one made from both choices.
        child<QRadioButton>(dialog, "RadioButton_PointsAsCircles")->click();
        child<QSpinBox>(dialog, "SpinBox_Rectangles")->setValue(1);
        // Accept stays disabled while a plan is being worked out, so a click before the plan is
        // shown would not accept.
        if (!planShown(dialog))
            return false;
        QTest::mouseClick(child<QAbstractButton>(dialog, "BitBtn_Accept"), Qt::LeftButton);
        return dialog.result() == QDialog::Accepted;
    };
    QVERIFY(mapimport::run(f.import));
    QCOMPARE(shown, 1);
    QCOMPARE(f.prompts.openDialogs.size(), 1);
    const PromptFile &open = f.prompts.openDialogs.front();
    QCOMPARE(open.objectName, QStringLiteral("OpenDialog_Import"));
    // The open dialog's filter must offer every format the error message names.
    for (const char *pattern : {"*.kml", "*.gpx", "*.geojson", "*.shp", "*.gpkg"})
        QVERIFY2(open.filter.contains(QLatin1String(pattern)), pattern);
    QVERIFY(f.prompts.messages.isEmpty());

    // Expected result: the harbour becomes one geofence circle on page 0. With N = 1 the L-shaped
    // zone becomes its whole bounding box, 62–64 N by 12–14 E, on page 1. Faraway adds nothing.
    TMapContent after = before;
    after.circles[0] = {TKoord{59.5, 5.25}};
    after.regions[1] = {geoRect(64, 12, 14, 62)};
    QCOMPARE(f.content, after);
    // The whole import is one entry in the history, named after the file, so a single undo takes
    // it all back.
    QCOMPARE(f.history.stack().count(), 1);
    QCOMPARE(f.history.undoText(), QStringLiteral("Import zones.geojson"));
    f.history.undo();
    QCOMPARE(f.content, before);
    f.history.redo();
    QCOMPARE(f.content, after);
}

// Default options give marks for points, and enough rectangles to cover the zone exactly.
void TestImportDialog::choicesChangeThePlan()
{
    TFixture f;
    TImportDialog dialog(f.path, gisimport::read(f.path), f.content, NorwayPages, 3.0);
    auto *added = child<QListWidget>(dialog, "ListBox_Import");
    auto *leftOut = child<QListWidget>(dialog, "ListBox_LeftOut");
    auto *shares = child<QLabel>(dialog, "Label_Shares");
    auto *words = child<QLabel>(dialog, "Label_WordsLeft");
    QVERIFY(planShown(dialog));

    // Faraway is the only object left out, and its line gives the reason.
    QCOMPARE(items(leftOut), QStringList{QStringLiteral("Faraway: lies outside the pages of the region Norway")});
    QCOMPARE(items(added).first(), QStringLiteral("Harbour (zones): coast-line mark at 59.5000 N, 5.2500 E in page 0"));
    QCOMPARE(shares->text(), QStringLiteral("Polygon covered: 100.0 %; cover outside the polygon: 0.0 %."));
    // Worked numbers: page 0 starts with 511 mark words and holds the fixture's mark plus the
    // harbour, leaving 509. Page 1's 507 geofence words mean the exact cover of the zone takes 4
    // words, two regions of two words each. Page 2 is untouched.
    QCOMPARE(words->text(), QStringLiteral("Left after the import: page 0: 509 mark words, 511 geofence words; "
                                           "page 1: 511 mark words, 507 geofence words; page 2: 511 mark words, "
                                           "511 geofence words."));

    // With one rectangle the cover is the 4-square-degree box over a 3-square-degree zone, so 1 of
    // its 4 squares, 25 %, lies outside. That one region takes 2 words: 511 − 2 = 509.
    child<QSpinBox>(dialog, "SpinBox_Rectangles")->setValue(1);
    QVERIFY(planShown(dialog));
    QCOMPARE(shares->text(), QStringLiteral("Polygon covered: 100.0 %; cover outside the polygon: 25.0 %."));
    QVERIFY(words->text().contains(QStringLiteral("page 1: 511 mark words, 509 geofence words")));
    QCOMPARE(dialog.plan().added.regions[1].size(), 1);

    // As a circle the harbour moves from the mark words to the geofence words of page 0: 511 − 1 =
    // 510 for each.
    child<QRadioButton>(dialog, "RadioButton_PointsAsCircles")->click();
    // The choice is in the options at once, before its plan is shown.
    QCOMPARE(dialog.options().points, TPointsAs::Circles);
    QVERIFY(planShown(dialog));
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
    // run returns false and writes neither content nor history when the dialog is not accepted.
    QVERIFY(!mapimport::run(f.import));
    QCOMPARE(f.content, before);
    QVERIFY(!f.history.canUndo());
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestImportDialog::unreadableFileAddsNothing()
{
    // The JSON breaks off inside the first feature, so the file cannot be read.
    TFixture f(QByteArray("{\"type\": \"FeatureCollection\", \"features\": [{"), QStringLiteral("cut.geojson"));
    const TMapContent before = f.content;
    int shown = 0;
    f.import.showDialog = [&](TImportDialog &) {
        ++shown;
        return true;
    };
    QVERIFY(!mapimport::run(f.import));
    // A file that cannot be read never reaches the dialog.
    QCOMPARE(shown, 0);
    QCOMPARE(f.content, before);
    QVERIFY(!f.history.canUndo());
    QCOMPARE(f.prompts.messages.size(), 1);
    // The last recorded prompt is the error box; messages counts exactly one.
    const RecordingPrompts::Call &box = f.prompts.calls.back();
    QCOMPARE(box.icon, Prompts::Icon::Critical);
    QCOMPARE(box.caption, QStringLiteral("Error"));
    // The path is shown with the platform's separators, and QVERIFY2 prints the whole text when
    // the start differs.
    QVERIFY2(box.text.startsWith(QStringLiteral("Cannot import \"%1\": ").arg(QDir::toNativeSeparators(f.path))),
             qPrintable(box.text));
    QVERIFY(box.text.endsWith(QStringLiteral("\r\nNothing was imported. Please check the file in a GIS program, or "
                                             "choose a KML, GPX, GeoJSON, Shapefile or GeoPackage file.")));
    // No override cursor may stay set after the error box.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestImportDialog::noFileChosenAddsNothing()
{
    TFixture f;
    // With no file to answer the open prompt, run must end without a dialog result, an undo step
    // or a message.
    f.prompts.files.clear();
    f.import.showDialog = [](TImportDialog &) { return true; };
    QVERIFY(!mapimport::run(f.import));
    QVERIFY(!f.history.canUndo());
    QVERIFY(f.prompts.messages.isEmpty());
}

// An island from 6 E to 7 E and 62 N to 62.5 N in a sea that the region's
// water flags call water all round: the preview shows it as the map window
// does, land white inside the black coast line, the sea aqua.
void TestImportDialog::previewDrawsTheCoastUnderTheObjects()
{
    TFixture f;
    TImportDialog dialog(f.path, gisimport::read(f.path), f.content, NorwayPages, 3.0);
    // The ring closes on its first corner; it is the island described above this test.
    const TCoastLine coast{TSegment{0, {{62.0, 6.0}, {62.0, 7.0}, {62.5, 7.0}, {62.5, 6.0}, {62.0, 6.0}}}};
    TRegionMapFile region;
    region.MapReference = NorwayPages.pages;
    region.MapWaterKoord = {1, 1, 1, 1, 1};
    // The coast is handed to the dialog before it is shown, so the first painted preview already
    // has it.
    dialog.showCoast(coast, region);
    // A fixed size gives the preview enough pixels to tell the island, the sea and a two-pixel
    // line apart.
    dialog.resize(820, 560);
    dialog.show();
    // grab only yields the painted picture once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(planShown(dialog));

    auto *preview = dynamic_cast<TImportPreview *>(dialog.findChild<QWidget *>(QStringLiteral("Widget_Preview")));
    QVERIFY(preview);
    QCOMPARE(preview->accessibleName(), QStringLiteral("Preview"));
    // Only the picture area is grabbed. The projection is built from the preview's view and the
    // grab's size, so a latitude and longitude map to pixels of this image.
    const QRect at = preview->pictureRect();
    const QImage picture = preview->grab(at).toImage().convertToFormat(QImage::Format_RGB32);
    const TMapProjection projection(preview->view(), picture.width(), picture.height());
    // Longitude gives the column, latitude the row.
    const auto colourAt = [&](const TKoord &k) { return picture.pixel(projection.x(k.Lon), projection.y(k.Lat)); };
    // The island's middle, 62.25 N 6.5 E, is land. The points 60.5 N 8 E and 61.5 N 6.5 E lie
    // south of it in the sea.
    QCOMPARE(colourAt({62.25, 6.5}), mappaint::LandColour);
    QCOMPARE(colourAt({60.5, 8.0}), mappaint::WaterColour);
    QCOMPARE(colourAt({61.5, 6.5}), mappaint::WaterColour);
    // The coast line's south edge, two pixels wide.
    const int x = projection.x(6.5);
    const int y = projection.y(62.0);
    bool coastSeen = false;
    // Looks two rows above and below the edge, allowing for the projection's rounding and the
    // width of the line.
    for (int dy = -2; dy <= 2; ++dy)
        coastSeen = coastSeen || picture.pixel(x, y + dy) == mappaint::CoastColour;
    QVERIFY(coastSeen);
}

// A zone of 4000 corners: each step of the spin box returns to the window at
// once, its plan being worked out; the steps that follow supersede it, and
// only the plan of the last is shown, with the progress on the way.
void TestImportDialog::newerChoiceSupersedesThePlanBeingWorkedOut()
{
    TGisObject zone;
    zone.kind = TGisObject::Kind::Polygon;
    zone.name = QStringLiteral("Wavy");
    zone.layer = QStringLiteral("zones");
    QList<TKoord> ring;
    constexpr int Corners = 4000;
    // The radius r stays between 0.65 and 1.35. The ring therefore spans about 13.65–16.35 E and
    // 61.3–62.7 N, around 62 N 15 E on page 1, with 4000 distinct corners.
    for (int i = 0; i < Corners; ++i) {
        const double a = 2.0 * std::numbers::pi * i / Corners;
        const double r = 1.0 + 0.3 * std::sin(7.0 * a) + 0.05 * std::sin(131.0 * a);
        ring.append(TKoord{62.0 + 0.5 * r * std::sin(a), 15.0 + r * std::cos(a)});
    }
    zone.polygon.rings = {ring};
    TGisRead read;
    read.objects = {zone};
    // An empty map, so only the zone is planned.
    const TMapContent content;
    TImportDialog dialog(QStringLiteral("wavy.geojson"), read, content, NorwayPages, 3.0);
    // Starts from a finished plan, so the spy below counts only the plans of the steps that
    // follow.
    QVERIFY(planShown(dialog));

    auto *spin = child<QSpinBox>(dialog, "SpinBox_Rectangles");
    auto *accept = child<QAbstractButton>(dialog, "BitBtn_Accept");
    auto *progress = child<QProgressBar>(dialog, "ProgressBar_Import");
    auto *summary = child<QLabel>(dialog, "Label_Summary");
    QVERIFY(accept->isEnabled());
    QVERIFY(progress->isHidden());
    QList<int> percents;
    // Records every progress value, to show progress was reported between start and end.
    connect(progress, &QProgressBar::valueChanged, this, [&](int v) { percents.append(v); });
    QSignalSpy shown(&dialog, &TImportDialog::planShown);
    // The four steps run without the event loop in between. Each must leave the dialog planning,
    // with Accept disabled, the progress bar visible and the summary saying so.
    for (const int n : {5, 6, 7, 8}) {
        spin->setValue(n);
        QVERIFY(dialog.planning());
        QVERIFY(!accept->isEnabled());
        QVERIFY(!progress->isHidden());
        QVERIFY2(summary->text().startsWith(QLatin1String("Working out the import")), qPrintable(summary->text()));
        QCOMPARE(summary->accessibleName(), summary->text());
    }
    QVERIFY(shown.wait(120000));
    // Exactly one plan is shown: those for 5, 6 and 7 were superseded before they could arrive.
    QCOMPARE(shown.size(), 1);
    QVERIFY(!dialog.planning());
    QCOMPARE(dialog.options().maxRectangles, 8);
    // The plan shown is the one for 8, the last choice, using all 8 rectangles on page 1.
    QCOMPARE(dialog.plan().added.regions[1].size(), 8);
    QVERIFY(accept->isEnabled());
    QVERIFY(progress->isHidden());
    // At least one value strictly between 0 and 100 was seen; on failure the number of values
    // recorded is printed.
    QVERIFY2(std::any_of(percents.begin(), percents.end(), [](int v) { return v > 0 && v < 100; }),
             qPrintable(QString::number(percents.size())));
}

KORVEX_TEST_MAIN(tst_import_dialog, TestImportDialog)
#include "tst_ImportDialog.moc"
