// The map window offscreen on a small region written by the test: drawing
// with water and land, the view's edges under zoom, wheel, pan, 1 : 1 and
// undo, the close question, saving and opening again, a missing coast-line
// file, editing with the mouse and by typing, the memory limit, and the
// track and map exports.

#include "MapWindowFixture.h"
#include "support/TestCase.h"
#include "support/TripMapFiles.h"
#include "maptransfer/MapExamples.h"

#include "map/MapFiles.h"
#include "domain/MapNumberText.h"
#include "track/MapKml.h"
#include "track/TrackFile.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Folder of reference map files, fixed when the tests are built.
// savedMapMatchesTheReferenceAndOpensAgainTheSame copies its Trip.my and listed files into the
// fixture's folders, then compares what a save writes against them byte for byte.
const QString ReferenceDir = QStringLiteral(KORVEX_MAP_REFERENCE_DIR);

// The per-map file names that tripMapFiles() lists. Each name is copied from ReferenceDir into the
// maps folder before opening, and read back from the save's folder afterwards.
const QStringList &ElevenFiles = tripMapFiles();

// Opaque black as an ARGB QRgb, the colour drawsWaterAndLand expects on the coast line between sea
// and island.
constexpr QRgb Black = 0xFF000000;

// The edges of the full view of the test region.
const QStringList FullView{"99.000", "8.000", "0.000", "120.000"};

// Reads edge i of the current view as a number. The indices follow FullView: 0 is the west
// longitude, 1 the north latitude, 2 the south latitude and 3 the east longitude. So edge(f, 3) -
// edge(f, 0) is the view's width in degrees, 21 for the full view.
double edge(MapWindowFixture &f, int i)
{
    return f.edges().at(i).toDouble();
}

// Steps through every token. On the first error QXmlStreamReader reports atEnd, so the loop stops
// there and hasError tells the result. Only the XML syntax is checked, not what the KML says.
bool wellFormed(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// Builds one track record at a fixed day time. The arguments come as lon then lat, but TKoord
// takes the latitude first, as TKoord{4.0, 100.0} being written out as "100.000000\t4.000000"
// shows elsewhere. tamper is copied into the record's Tamper flag unchanged.
TTrackData trackPoint(int day, double lon, double lat, bool tamper)
{
    TTrackData p;
    p.Year = 2024;
    p.Month = 6;
    p.Day = day;
    p.Hour = 10;
    p.Minute = 30;
    p.Position = TKoord{lat, lon};
    p.Tamper = tamper;
    return p;
}

} // namespace

// QtTest runs each private slot as a test, and each one that has a _data slot once per row. Every
// test builds its own MapWindowFixture, so no state carries from one test to the next.
class TestMapWindow : public QObject
{
    Q_OBJECT

private slots:
    void designedControls();
    void drawsWaterAndLand();
    void colourOfferedOnlyToAdministrators();
    void asksForTheMapWhenNoneIsChosen();
    void missingCoastLineFileIsNamed();
    void missingRegionMapFileIsNamed();
    void rubberBandZoom();
    void bandUpOrLeftOfItsAnchorKeepsTheView();
    void twoClickZoom();
    void wheelZoomKeepsThePointUnderThePointer();
    void wheelZoomOutKeepsWaterAndLand();
    void panOneToOneAndUndo();
    void pointerPosition();
    void closeQuestion_data();
    void closeQuestion();
    void promptsAsTheBoxesShowThem();
    void savedMapMatchesTheReferenceAndOpensAgainTheSame();
    void saveAsksBeforeReplacingFiles();
    void saveNamesTheFileItCannotWrite();
    void saveKeepsTheTrackShown();
    void saveWritesEditsWhileARadiusIsNoNumber();
    void circleByClickAndRegionAcrossPagesZeroAndOne();
    void markRefusedWhenThePageIsFull();
    void deletionBandAndItsFeedback();
    void addManual_data();
    void addManual();
    void zoneWidthBoxesFollowTheMainWindow();
    void radiusTheDeviceDoesNotTakeIsRefused_data();
    void radiusTheDeviceDoesNotTakeIsRefused();
    void refusalWhileClickingTheMapStartsNoGesture();
    void googleEarthWritesTheTrackKmlAndOpensIt();
    void googleEarthTellsWhenTheFileCannotBeMade();
    void exportMapKml();
    void kmlWithoutAViewerNamesTheFile_data();
    void kmlWithoutAViewerNamesTheFile();
    void editorNoteAfterAChange();
    void editorNoteFollowsTheMap_data();
    void editorNoteFollowsTheMap();
    void anotherRegionForgetsTheMapFile();
    void anotherRegionNeverShowsOrSavesThePagesBefore();
    void circleDraggedOffTheAreaEndsAtItsEdge();
    void hugeRadiusDrawsWithoutOverflow();
    void hatchedPartNamesTheLimit();
    void mapOfAnotherRegionIsRefused();
    void undoAndRedoEveryEdit();
    void undoNeverReachesIntoTheRegionBefore();
    void undoBackToTheSavedMapNeedsNoSave();
};

void TestMapWindow::designedControls()
{
    MapWindowFixture f;
    TForm_Map &w = *f.form;
    // The window's title and every caption are compared literally, with the mnemonic ampersands
    // and trailing spaces as the design has them.
    QCOMPARE(w.windowTitle(), QStringLiteral("Coast Line (R210)"));
    const QList<std::pair<const char *, const char *>> buttons = {
        {"BitBtn_Draw", "Re-Load Map"},
        {"BitBtn_Save", "Save Map"},
        {"BitBtn1", "&Exit"},
        {"BitBtn_Redraw", "Re-Draw"},
        {"BitBtn_Zoom", "Zoom "},
        {"BitBtn_1zu1", "Zoom  1 : 1"},
        {"BitBtn_Back", "Undo Zoom"},
        {"BitBtn_Undo", "Undo"},
        {"BitBtn_Redo", "Redo"},
        {"CheckBox_Frame", "Frames"},
        {"CheckBox_Colour", "Color"},
        {"BitBtn_GoogleE", "GoogleEarth"},
        {"BitBtn_AddMan", "Add manual"},
        {"SpeedButton_Enter", "Enter"},
        {"SpeedButton_Delete", "Delete"},
        {"RadioButton_GeoCir", "GeoFence-Circle"},
        {"RadioButton_Region", "GeoFence-Region"},
        {"RadioButton_Map", "Coast-Line Mark"},
        {"BitBtn_Clear", "Clear"},
        {"Button_Special", "Special"},
        {"BitBtn_ExportMap", "Export map (KML)"},
    };
    // For each button, the accessible name must be its caption with the '&' removed and trimmed.
    // For example "&Exit" gives "Exit" and "Zoom " gives "Zoom".
    for (const auto &[name, caption] : buttons) {
        auto *b = w.findChild<QAbstractButton *>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        QCOMPARE(b->text(), QString::fromLatin1(caption));
        QCOMPARE(b->accessibleName(), QString(b->text()).remove(u'&').trimmed());
    }
    // In a window that has not yet loaded a map, these four controls start hidden.
    for (const char *hidden : {"BitBtn_GoogleE", "BitBtn_Clear", "Button_Special", "CheckBox_Colour"})
        QVERIFY2(w.findChild<QWidget *>(QString::fromLatin1(hidden))->isHidden(), hidden);
    // Design defaults: frames and colour ticked, region mode, entering rather than deleting, and
    // zone widths 6 and 3. exportMapKml relies on these same 6 and 3 for its zones.
    QVERIFY(f.ui().CheckBox_Frame->isChecked());
    QVERIFY(f.ui().CheckBox_Colour->isChecked());
    QVERIFY(f.ui().RadioButton_Region->isChecked());
    QVERIFY(f.ui().SpeedButton_Enter->isChecked());
    QCOMPARE(f.ui().Edit_GeoCir->text(), QStringLiteral("6"));
    QCOMPARE(f.ui().Edit_Rad_Map->text(), QStringLiteral("3"));
    QCOMPARE(f.ui().Edit_GeoCir->toolTip(), QStringLiteral("Change Radius in \"Set Parameters\""));
    QCOMPARE(f.ui().Memo1->toPlainText(),
             QStringLiteral("Zoom :\nPress down  right mouse button and \ndrag a rectangle. "));
    QCOMPARE(f.ui().GroupBox1->title(), QStringLiteral("Geo-Fence"));
    QCOMPARE(f.ui().GroupBox2->title(), QStringLiteral("Geo-Fence - Memory"));
    // The pan buttons carry a "tag" property 0 to 3 in the order up, right, down, left.
    QCOMPARE(f.ui().SpeedButton_Up->property("tag").toInt(), 0);
    QCOMPARE(f.ui().SpeedButton_Right->property("tag").toInt(), 1);
    QCOMPARE(f.ui().SpeedButton_Down->property("tag").toInt(), 2);
    QCOMPARE(f.ui().SpeedButton_Left->property("tag").toInt(), 3);
    // Controls without a visible caption still need a non-empty accessible name. Each is looked up
    // by object name, so renaming one in the design fails here.
    for (const char *name : {"PaintBox_Map",      "Shape_Map",
                             "Edit_Lon_W",        "Edit_Lat_N",
                             "Edit_Lat_S",        "Edit_Lon_E",
                             "Edit_Lon",          "Edit_Lat",
                             "Shape_TL",          "Shape_TR",
                             "Shape_BR",          "Shape_BL",
                             "Shape_MM",          "Memo1",
                             "Panel_MapName",     "ProgressBar_Map",
                             "Edit_Lat_TL",       "Edit_Lon_TL",
                             "Edit_Lat_BR",       "Edit_Lon_BR",
                             "ProgressBar_Map0",  "ProgressBar_Map1",
                             "ProgressBar_Map2",  "ProgressBar_Page0",
                             "ProgressBar_Page1", "ProgressBar_Page2"}) {
        // A null result means the object name is absent from the design; QVERIFY2 stops before the
        // null pointer is used.
        QWidget *control = w.findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(control, name);
        QVERIFY2(!control->accessibleName().isEmpty(), name);
    }
    // A label names the box it stands for.
    for (const QLabel *label : w.findChildren<QLabel *>())
        if (label->buddy())
            QCOMPARE(label->buddy()->accessibleName(), label->text());
    // The south-east corner is only asked for a region.
    f.ui().RadioButton_GeoCir->click();
    // In circle mode only the north-west corner is typed, so the south-east boxes and their label
    // hide. Region mode shows them again.
    QVERIFY(f.ui().Edit_Lat_BR->isHidden());
    QVERIFY(f.ui().Label_SE->isHidden());
    f.ui().RadioButton_Region->click();
    QVERIFY(!f.ui().Edit_Lat_BR->isHidden());
    QVERIFY(!f.ui().Label_NW->isHidden());
}

void TestMapWindow::drawsWaterAndLand()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
    // The paint box, its frame and the picture all take the region's canvas size: 880 by 335
    // pixels for the 21 by 8 degree test region, as the later arithmetic uses.
    QCOMPARE(f.ui().PaintBox_Map->size(), QSize(singapore::Width, singapore::Height));
    QCOMPARE(f.ui().Shape_Map->size(), QSize(singapore::Width, singapore::Height));
    QCOMPARE(f.picture().size(), QSize(singapore::Width, singapore::Height));
    QCOMPARE(f.edges(), FullView);
    // Sea around the island, land on it, the coast black between.
    QCOMPARE(f.pixel(100, 100), Aqua);
    QCOMPARE(f.pixel(860, 320), Aqua);
    QCOMPARE(f.pixel(440, 167), White);
    QCOMPARE(f.pixel(f.pixelOf(110.0, 3.0).x(), f.pixelOf(110.0, 3.0).y()), White);
    // 107 E, 4 N lies on the island's coast line, so it is drawn black rather than filled.
    QCOMPARE(f.pixel(f.pixelOf(107.0, 4.0).x(), f.pixelOf(107.0, 4.0).y()), Black);
    // The page boundaries, blue, at 108° E and 115° E.
    const int boundary = f.pixelOf(115.0, 0).x();
    bool blue = false;
    for (int y = 0; y < 20; ++y)
        blue = blue || f.pixel(boundary, y) == 0xFF0000FF;
    QVERIFY(blue);
    // The squares tell the region file's flags.
    QCOMPARE(f.ui().Shape_TL->accessibleName(), QStringLiteral("Top left: water"));
    QCOMPARE(f.ui().Shape_MM->accessibleName(), QStringLiteral("Centre: land"));
    QCOMPARE(f.ui().Panel_MapName->text(), QStringLiteral("Trip.sg"));
    // The map reference the region expects is the first 59 characters of the region table's
    // mapReference.
    QCOMPARE(f.region.expectedMapReference(), QString::fromLatin1(region::of(cySingapore).mapReference.data(), 59));
    QVERIFY(f.document.MapDrawn);
    // Opening the window passes the zone widths on exactly once.
    QCOMPARE(f.zoneChangesSeen, 1);
}

void TestMapWindow::colourOfferedOnlyToAdministrators()
{
    MapWindowFixture f;
    // A non-administrator does not see the "Color" box. Because the design ticks it, water is
    // still filled.
    f.admin = false;
    f.openMap(QStringLiteral("Trip.sg"));
    QVERIFY(f.ui().CheckBox_Colour->isHidden());
    QCOMPARE(f.pixel(100, 100), Aqua); // ticked in the design, so filled
    f.close();
    f.admin = true;
    f.open();
    // Once an administrator has opened the window, the box stays shown for later
    // non-administrators. Nothing hides it again on the next open.
    QVERIFY(!f.ui().CheckBox_Colour->isHidden());
    f.close();
    f.admin = false;
    f.open();
    QVERIFY(!f.ui().CheckBox_Colour->isHidden()); // stays shown
}

void TestMapWindow::asksForTheMapWhenNoneIsChosen()
{
    MapWindowFixture f;
    // The fixture's open choice starts empty, so the "Select Map" dialog is cancelled and nothing
    // loads.
    f.open(); // cancelled: nothing is loaded
    QCOMPARE(f.openDialogs.size(), 1);
    QCOMPARE(f.openDialogs[0].title, QStringLiteral("Select Map"));
    // The dialog is preset to the data folder, the region map file's name and the region's
    // extension filter.
    QCOMPARE(f.openDialogs[0].folder, f.data);
    QCOMPARE(f.openDialogs[0].fileName, QStringLiteral("Singapore.sg"));
    QCOMPARE(f.openDialogs[0].filter, QStringLiteral("Map-File (*.sg)"));
    QVERIFY(!f.document.mapFileChosen());
    QVERIFY(!f.document.GeoListsLoaded);
    // With nothing loaded, the picture stays white, even where the sea would be.
    QCOMPARE(f.pixel(100, 100), White);

    // "Re-Load Map" without a chosen map asks again. This time the dialog answers with Mine.sg,
    // which then becomes the document's map name.
    f.openChoice = f.mapPath(QStringLiteral("Mine.sg"));
    f.form->BitBtn_DrawClick();
    QVERIFY(f.document.mapFileChosen());
    QCOMPARE(f.document.mapName(), f.mapPath(QStringLiteral("Mine.sg")));
    QCOMPARE(f.pixel(100, 100), Aqua);
    // Once chosen, "Re-Load Map" does not ask again.
    f.form->BitBtn_DrawClick();
    QCOMPARE(f.openDialogs.size(), 2);
}

void TestMapWindow::missingCoastLineFileIsNamed()
{
    // Built with false, the fixture leaves the region's coast-line file out of the data folder, as
    // the expected message below shows.
    MapWindowFixture f(false);
    f.openMap(QStringLiteral("Trip.sg"));
    QCOMPARE(f.messages.size(), 1);
    // The message must name the file in native separators and point to the data generator and its
    // script.
    const QString path = QDir::toNativeSeparators(QDir(f.data).filePath(QStringLiteral("Singapore_CoastLine.dat")));
    QVERIFY2(f.messages[0].startsWith(QStringLiteral("Error: ")), qPrintable(f.messages[0]));
    QVERIFY2(f.messages[0].contains(path), qPrintable(f.messages[0]));
    QVERIFY2(f.messages[0].contains(QStringLiteral("korvex-datagen")), qPrintable(f.messages[0]));
    QVERIFY2(f.messages[0].contains(QStringLiteral("scripts/run")), qPrintable(f.messages[0]));
    // The load stopped: nothing was drawn.
    QVERIFY(!f.document.MapDrawn);
    QVERIFY(!f.document.GeoListsLoaded);
}

void TestMapWindow::missingRegionMapFileIsNamed()
{
    MapWindowFixture f;
    // Removing the region map file stops the load in the same way. The one message names the file
    // and the generator.
    QFile::remove(QDir(f.data).filePath(QStringLiteral("Singapore.sg")));
    f.openMap(QStringLiteral("Trip.sg"));
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].contains(QStringLiteral("Singapore.sg")), qPrintable(f.messages[0]));
    QVERIFY2(f.messages[0].contains(QStringLiteral("korvex-datagen")), qPrintable(f.messages[0]));
    QVERIFY(!f.document.MapDrawn);
}

void TestMapWindow::rubberBandZoom()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    const QImage before = f.picture();
    // The right button drags the zoom band. The picture changes while moving because the band is
    // painted onto it.
    f.form->canvas().press(QPoint(100, 50), Qt::RightButton);
    f.form->canvas().move(QPoint(200, 120));
    QVERIFY(f.picture() != before); // the band is on the picture
    f.form->canvas().move(QPoint(300, 150));
    f.form->canvas().release(QPoint(300, 150), Qt::RightButton);
    // The band's north-west corner is the new view's: 100 and 50 pixels in.
    QCOMPARE(f.ui().Edit_Lon_W->text(), mapnumber::edgeText(99.0 + 100.0 * 21.0 / 880.0));
    QVERIFY(edge(f, 3) < 120.0 && edge(f, 1) <= 8.0 && edge(f, 2) > 0.0);
    // One degree of longitude is cos(latitude) of one of latitude.
    const TGeoMap &v = f.form->canvas().view.GeoMap;
    const double c = std::cos((v.Top + v.Bottom) / 2 * M_PI / 180);
    QVERIFY(std::abs((v.Right - v.Left) * c / (v.Top - v.Bottom) - 880.0 / 335.0) < 1e-9);
    // The band was inside the sea: its flags say water.
    QCOMPARE(f.ui().Shape_TL->accessibleName(), QStringLiteral("Top left: water"));
    QCOMPARE(f.pixel(5, 5), Aqua);

    // The first "Undo Zoom" returns to the full view. Pressed again, it returns to the band's
    // view, so it swaps between the last two views.
    f.form->BitBtn_BackClick();
    QCOMPARE(f.edges(), FullView);
    f.form->BitBtn_BackClick();
    QCOMPARE(f.ui().Edit_Lon_W->text(), mapnumber::edgeText(99.0 + 100.0 * 21.0 / 880.0));
}

void TestMapWindow::bandUpOrLeftOfItsAnchorKeepsTheView()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    const QImage before = f.picture();
    // The band is moved up and left of where it was anchored. On release, neither the view changes
    // nor any trace of the band remains on the picture.
    f.form->canvas().press(QPoint(300, 200), Qt::RightButton);
    f.form->canvas().move(QPoint(250, 150));
    f.form->canvas().move(QPoint(100, 120));
    f.form->canvas().release(QPoint(100, 120), Qt::RightButton);
    QCOMPARE(f.edges(), FullView);
    QCOMPARE(f.picture(), before);
}

void TestMapWindow::twoClickZoom()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    // "Zoom " switches to two-click zooming, shown by the drag-move cursor. The first click only
    // anchors the band.
    f.form->BitBtn_ZoomClick();
    QCOMPARE(f.ui().PaintBox_Map->cursor().shape(), Qt::DragMoveCursor);
    f.click(QPoint(100, 50));
    QCOMPARE(f.edges(), FullView); // the first click anchors the band
    f.form->canvas().move(QPoint(300, 150));
    f.click(QPoint(300, 150));
    // The second click gives the same view as the rubber band of the same corners, and the cursor
    // returns to the arrow.
    QCOMPARE(f.ui().Edit_Lon_W->text(), mapnumber::edgeText(99.0 + 100.0 * 21.0 / 880.0));
    QCOMPARE(f.ui().PaintBox_Map->cursor().shape(), Qt::ArrowCursor);
    // No circle or region came from the clicks.
    QCOMPARE(f.document.content, TMapContent{});
    QVERIFY(f.document.MapSaved);
}

void TestMapWindow::wheelZoomKeepsThePointUnderThePointer()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    // The pointer's longitude and latitude boxes are read before the wheel. If they are unchanged
    // afterwards, the geographic point under the pointer stayed fixed.
    const QPoint pointer(600, 100);
    f.form->canvas().move(pointer);
    const QString lon = f.ui().Edit_Lon->text();
    const QString lat = f.ui().Edit_Lat->text();
    const double widthBefore = edge(f, 3) - edge(f, 0);

    const QPointF position(pointer);
    // An angle delta of 240 is two wheel notches of 120. Zooming in must shrink the width by more
    // than a factor 1.5.
    QWheelEvent wheel(position, position, QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(f.ui().PaintBox_Map, &wheel); // two notches in
    QCOMPARE(f.ui().Edit_Lon->text(), lon);
    QCOMPARE(f.ui().Edit_Lat->text(), lat);
    QVERIFY(edge(f, 3) - edge(f, 0) < widthBefore / 1.5);
    // Zoomed in within the sea: the corners are water.
    QCOMPARE(f.pixel(0, 0), Aqua);

    // Two notches out at the same pointer restore the full width to within 0.1 degree, after the
    // proportion correction.
    f.form->canvas().wheel(pointer, -2.0);
    QCOMPARE(f.ui().Edit_Lon->text(), lon);
    QCOMPARE(f.ui().Edit_Lat->text(), lat);
    // Back to the width of the full view, corrected for its proportion.
    QVERIFY(std::abs((edge(f, 3) - edge(f, 0)) - widthBefore) < 0.1);
    // A wheel zoom can be undone.
    f.form->BitBtn_BackClick();
    QVERIFY(edge(f, 3) - edge(f, 0) < widthBefore / 1.5);
}

void TestMapWindow::wheelZoomOutKeepsWaterAndLand()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    // Zoom in on the island's middle: all five seeds on land.
    const QPoint island = f.pixelOf(109.5, 4.0);
    f.form->canvas().wheel(island, 8.0);
    QCOMPARE(f.ui().Shape_TL->accessibleName(), QStringLiteral("Top left: land"));
    QCOMPARE(f.pixel(0, 0), White);
    // Out again beyond the island: the corners come from the region's full
    // view, where they are sea.
    f.form->canvas().wheel(QPoint(440, 167), -8.0);
    QCOMPARE(f.ui().Shape_TL->accessibleName(), QStringLiteral("Top left: water"));
    QCOMPARE(f.pixel(2, 2), Aqua);
    QCOMPARE(f.pixel(f.pixelOf(109.5, 4.0).x(), f.pixelOf(109.5, 4.0).y()), White);
}

void TestMapWindow::panOneToOneAndUndo()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    // Panning right moves the west edge by half the 21 degree width, from 99 to 109.5. Because the
    // region's flags no longer match the view, "Color" is unticked and the sea is left white.
    f.ui().SpeedButton_Right->click();
    QCOMPARE(f.ui().Edit_Lon_W->text(), QStringLiteral("109.500"));
    QVERIFY(!f.ui().CheckBox_Colour->isChecked()); // the flags no longer fit
    QCOMPARE(f.pixel(100, 100), White);
    f.ui().SpeedButton_Down->click();
    QVERIFY(edge(f, 1) < 8.0);
    // A pan is not a zoom: undo goes back to the view before the last zoom.
    f.form->BitBtn_1zu1Click();
    QCOMPARE(f.edges(), FullView);
    QVERIFY(!f.ui().CheckBox_Colour->isChecked()); // 1 : 1 does not tick it again
    // "Undo Zoom" returns to the panned view that 1 : 1 replaced, whose west edge is above 109.
    // Pressed again, it returns to the full view.
    f.form->BitBtn_BackClick();
    QVERIFY(edge(f, 0) > 109.0);
    f.form->BitBtn_BackClick();
    QCOMPARE(f.edges(), FullView);
    // Ticking "Color" by hand fills the sea again.
    f.ui().CheckBox_Colour->click();
    QCOMPARE(f.pixel(100, 100), Aqua);
}

void TestMapWindow::pointerPosition()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    QTest::mouseMove(f.ui().PaintBox_Map, QPoint(440, 167));
    // x = 440 gives 99 + 440 * 21 / 880 = 109.5 E, shown to four decimals. y = 167 gives 8 - 167 *
    // 8 / 335, about 4.012 N.
    QCOMPARE(f.ui().Edit_Lon->text(), QStringLiteral("109.5000"));
    QCOMPARE(f.ui().Edit_Lat->text(), mapnumber::pointerText(8.0 - 167.0 * 8.0 / 335.0));
}

void TestMapWindow::closeQuestion_data()
{
    // answer is the reply to the close question. saveCancelled empties the save dialog's choice.
    // The last three columns are the expected outcome.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveCancelled");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<bool>("circleKept");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Cancel keeps the window and the edit") << int(QMessageBox::Cancel) << false << true << true << false;
    QTest::newRow("No discards the edit") << int(QMessageBox::No) << false << false << false << false;
    QTest::newRow("Yes with the save cancelled keeps both") << int(QMessageBox::Yes) << true << true << true << false;
    QTest::newRow("Yes saves and closes") << int(QMessageBox::Yes) << false << false << true << true;
}

void TestMapWindow::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, saveCancelled);
    QFETCH(bool, staysOpen);
    QFETCH(bool, circleKept);
    QFETCH(bool, saved);
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    QSignalSpy closed(f.form.get(), &TForm_Map::closed);
    f.ui().RadioButton_GeoCir->click();
    // A click at 110 E falls in page 1, which runs from 108 E to 115 E, so the circle goes to
    // circles[1] and the map becomes unsaved.
    f.click(f.pixelOf(110.0, 7.0));
    QCOMPARE(f.document.content.circles[1].size(), 1);
    QVERIFY(!f.document.MapSaved);

    f.answers = {QMessageBox::StandardButton(answer)};
    // An empty save choice stands for a cancelled save dialog, which makes the close stop.
    f.saveChoice = saveCancelled ? QString() : f.mapPath(QStringLiteral("Trip.sg"));
    f.close();
    QCOMPARE(f.questions.size(), 1);
    QCOMPARE(f.questions[0].caption, QStringLiteral("Map-Change"));
    QCOMPARE(f.questions[0].text, QStringLiteral("Map was changed. Do you want to save the Map on HDD ?"));
    QCOMPARE(f.form->isVisible(), staysOpen);
    QCOMPARE(closed.size(), staysOpen ? 0 : 1);
    QCOMPARE(f.document.content.circles[1].size(), circleKept ? 1 : 0);
    // The page-1 circle file exists on disk only when the "Yes" save went through.
    QCOMPARE(QFileInfo::exists(f.mapPath(QStringLiteral("Trip_GeoFence_C1.dat"))), saved);
    QCOMPARE(f.messages.contains(QStringLiteral("Information: Map saved!")), saved);
    if (staysOpen) {
        // Closing again asks again; the map is still unsaved.
        f.answers = {QMessageBox::No};
        f.close();
        QCOMPARE(f.questions.size(), 2);
        QVERIFY(!f.form->isVisible());
    }
}

// The icons, buttons and dialog presets the window's prompts carry: the
// close question offers Cancel, the save questions warn, a success informs,
// a failure is an error, and the save dialog leaves asking about existing
// files to the window, which names them all.
void TestMapWindow::promptsAsTheBoxesShowThem()
{
    MapWindowFixture f;
    // With the open choice cleared, the file dialog is the only prompt the open makes.
    f.openChoice.clear();
    f.open();
    QCOMPARE(f.prompts.calls.size(), 1);
    QCOMPARE(f.prompts.calls[0].kind, RecordingPrompts::Kind::OpenFile);
    QCOMPARE(f.prompts.calls[0].file.objectName, QStringLiteral("OpenDialog_Map"));
    f.close();
    f.prompts.calls.clear();

    f.openMap(QStringLiteral("Trip.sg"));
    f.ui().RadioButton_GeoCir->click();
    f.click(f.pixelOf(110.0, 7.0));
    // A C0 file already on disk makes the save ask before replacing it. The two "Yes" answers go
    // to the close question and then to that replacement question.
    QVERIFY(writeAll(f.mapPath(QStringLiteral("Trip_GeoFence_C0.dat")), "keep me\r\n"));
    f.saveChoice = f.mapPath(QStringLiteral("Trip.sg"));
    f.answers = {QMessageBox::Yes, QMessageBox::Yes};
    f.prompts.calls.clear();
    f.close();
    // A reference to the live list, so the later calls.last() sees the calls recorded after
    // clear().
    const QList<RecordingPrompts::Call> &calls = f.prompts.calls;
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls[0].kind, RecordingPrompts::Kind::Question);
    QCOMPARE(calls[0].caption, QStringLiteral("Map-Change"));
    QCOMPARE(calls[0].icon, Prompts::Icon::Question);
    QCOMPARE(calls[0].buttons, Prompts::Yes | Prompts::No | Prompts::Cancel);
    QCOMPARE(calls[0].defaultButton, Prompts::NoButton);
    QCOMPARE(calls[1].kind, RecordingPrompts::Kind::SaveFile);
    QCOMPARE(calls[1].file.objectName, QStringLiteral("SaveDialog_Map"));
    // The save dialog is told not to ask about overwriting, because the window asks itself and
    // names every file it would replace.
    QVERIFY(!calls[1].file.confirmOverwrite);
    QCOMPARE(calls[2].caption, QStringLiteral("Map-Save"));
    QCOMPARE(calls[2].icon, Prompts::Icon::Warning);
    QCOMPARE(calls[2].buttons, Prompts::Yes | Prompts::No);
    QCOMPARE(calls[3].kind, RecordingPrompts::Kind::Message);
    QCOMPARE(calls[3].caption, QStringLiteral("Information"));
    QCOMPARE(calls[3].icon, Prompts::Icon::Information);
    QVERIFY(!f.form->isVisible());

    f.prompts.calls.clear();
    // With no map file known, exporting the map fails with a critical "Error" box.
    f.document.forgetMapFile();
    f.form->BitBtn_ExportMapClick();
    QCOMPARE(calls.last().kind, RecordingPrompts::Kind::Message);
    QCOMPARE(calls.last().caption, QStringLiteral("Error"));
    QCOMPARE(calls.last().icon, Prompts::Icon::Critical);
}

void TestMapWindow::savedMapMatchesTheReferenceAndOpensAgainTheSame()
{
    MapWindowFixture f;
    // The reference map is a map of Malaysia: its map file is the region
    // map file, with the test island as coast line.
    f.region.setCountry(cyMalaysia);
    QVERIFY(QFile::copy(QDir(ReferenceDir).filePath(QStringLiteral("Trip.my")),
                        QDir(f.data).filePath(QStringLiteral("Malaysia.my"))));
    QVERIFY(writeAll(QDir(f.data).filePath(QStringLiteral("Malaysia_CoastLine.dat")), singapore::islandCoastLine()));
    for (const QString &name : ElevenFiles)
        QVERIFY(QFile::copy(QDir(ReferenceDir).filePath(name), f.mapPath(name)));
    f.openMap(QStringLiteral("Trip.my"));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
    // The reference holds two regions on page 0, which the reopen below must find again.
    QCOMPARE(f.document.content.regions[0].size(), 2);
    const QImage shown = f.picture();

    // Saving into an empty subfolder means no file needs replacing, so no question is asked.
    QDir(f.maps).mkdir(QStringLiteral("copy"));
    f.saveChoice = QDir(f.maps).filePath(QStringLiteral("copy/Trip.my"));
    QVERIFY(f.form->BitBtn_SaveClick());
    QVERIFY(f.questions.isEmpty()); // nothing was there to replace
    QCOMPARE(f.messages, QStringList{QStringLiteral("Information: Map saved!")});
    // Every listed file the save wrote must equal the reference byte for byte.
    for (const QString &name : ElevenFiles)
        QCOMPARE(readAll(QDir(f.maps).filePath(QStringLiteral("copy/") + name)),
                 readAll(QDir(ReferenceDir).filePath(name)));
    // The panel shows only the file name, while the document keeps the full path of the new copy.
    QCOMPARE(f.ui().Panel_MapName->text(), QStringLiteral("Trip.my"));
    QCOMPARE(f.document.mapName(), f.saveChoice);

    f.close();
    QVERIFY(!f.form->isVisible());
    // The content is cleared before reopening, so the regions and picture must come back from the
    // copy on disk.
    f.document.content = TMapContent{};
    f.open();
    QCOMPARE(f.picture(), shown);
    QCOMPARE(f.document.content.regions[0].size(), 2);
}

void TestMapWindow::saveAsksBeforeReplacingFiles()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    // A circle at 4 N, 100 E belongs to page 0, so the save writes it to Trip_GeoFence_C0.dat, a
    // file the test creates first.
    f.document.content.circles[0] = {TKoord{4.0, 100.0}};
    const QString circles = f.mapPath(QStringLiteral("Trip_GeoFence_C0.dat"));
    QVERIFY(writeAll(circles, "keep me\r\n"));
    f.saveChoice = f.mapPath(QStringLiteral("Trip.sg"));

    f.answers = {QMessageBox::No};
    // Answering "No" to the replacement question stops the save before anything is written. The
    // old file keeps its text, Trip.sg is not created and no message follows.
    QVERIFY(!f.form->BitBtn_SaveClick());
    QCOMPARE(f.questions.size(), 1);
    QCOMPARE(f.questions[0].caption, QStringLiteral("Map-Save"));
    QVERIFY(f.questions[0].text.contains(QStringLiteral("Trip_GeoFence_C0.dat")));
    QCOMPARE(readAll(circles), QByteArray("keep me\r\n"));
    QVERIFY(!QFileInfo::exists(f.mapPath(QStringLiteral("Trip.sg"))));
    QVERIFY(f.messages.isEmpty());

    f.answers = {QMessageBox::Yes};
    QVERIFY(f.form->BitBtn_SaveClick());
    // With "Yes" the file is replaced by "lon\tlat" with six decimals and CRLF line ends.
    QCOMPARE(readAll(circles), QByteArray("100.000000\t4.000000\r\n"));
    QCOMPARE(f.messages, QStringList{QStringLiteral("Information: Map saved!")});
}

void TestMapWindow::saveNamesTheFileItCannotWrite()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    f.document.MapSaved = false;
    // The track file's name is taken by a folder: the save stops there.
    QVERIFY(QDir(f.maps).mkdir(QStringLiteral("Trip_Track.dat")));
    f.saveChoice = f.mapPath(QStringLiteral("Trip.sg"));
    f.answers = {QMessageBox::Yes};
    QVERIFY(!f.form->BitBtn_SaveClick());
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].startsWith(QStringLiteral("Error: ")), qPrintable(f.messages[0]));
    QVERIFY2(f.messages[0].contains(f.mapPath(QStringLiteral("Trip_Track.dat"))), qPrintable(f.messages[0]));
    QVERIFY(!f.document.MapSaved);
}

void TestMapWindow::saveKeepsTheTrackShown()
{
    MapWindowFixture f;
    const QList<TTrackData> trip{trackPoint(1, 101.0, 1.0, false), trackPoint(2, 104.0, 1.5, true)};
    // The negation shows that trackfile::write returns an empty or false result on success.
    QVERIFY(!trackfile::write(f.mapPath(QStringLiteral("Trip_Track.dat")), trip));
    f.openMap(QStringLiteral("Trip.sg"));
    QVERIFY(f.document.TrackLoaded);
    f.saveChoice = f.mapPath(QStringLiteral("Trip.sg"));
    f.answers = {QMessageBox::Yes};
    QVERIFY(f.form->BitBtn_SaveClick());
    // Saving rewrites the track file with exactly the bytes trackfile::encode gives for the loaded
    // points.
    QCOMPARE(readAll(f.mapPath(QStringLiteral("Trip_Track.dat"))), trackfile::encode(trip));
}

void TestMapWindow::saveWritesEditsWhileARadiusIsNoNumber()
{
    MapWindowFixture f;
    // "2,5" is not a number to the window. Opening reports the radius in one message but still
    // loads the lists.
    f.geofenceZone = QStringLiteral("2,5");
    f.openMap(QStringLiteral("Trip.sg"));
    QVERIFY(f.document.GeoListsLoaded);
    QCOMPARE(f.messages.size(), 1); // the radius is named
    f.messages.clear();
    f.ui().RadioButton_GeoCir->click();
    f.ui().Edit_Lon_TL->setText(QStringLiteral("100"));
    f.ui().Edit_Lat_TL->setText(QStringLiteral("4"));
    // A circle typed in by hand is kept and saved even though the geofence radius text is still
    // unusable.
    f.ui().BitBtn_AddMan->click();
    QVERIFY(f.document.MapChange);
    f.messages.clear();
    f.saveChoice = f.mapPath(QStringLiteral("Trip.sg"));
    f.answers = {QMessageBox::Yes};
    QVERIFY(f.form->BitBtn_SaveClick());
    QCOMPARE(f.messages, QStringList{QStringLiteral("Information: Map saved!")});
    QCOMPARE(readAll(f.mapPath(QStringLiteral("Trip_GeoFence_C0.dat"))), QByteArray("100.000000\t4.000000\r\n"));
}

void TestMapWindow::circleByClickAndRegionAcrossPagesZeroAndOne()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    // At 880 pixels for 21 degrees, one pixel is about 0.024 degrees of longitude. One pixel of
    // latitude is 8 / 335 degrees. These are the tolerances for a clicked position.
    const double degreesPerPixel = 21.0 / 880.0;

    f.ui().RadioButton_GeoCir->click();
    QTest::mouseClick(f.ui().PaintBox_Map, Qt::LeftButton, Qt::NoModifier, f.pixelOf(110.0, 7.0));
    QCOMPARE(f.document.content.circles[0].size(), 0);
    QCOMPARE(f.document.content.circles[1].size(), 1);
    QVERIFY(std::abs(f.document.content.circles[1][0].Lon - 110.0) <= degreesPerPixel);
    QVERIFY(std::abs(f.document.content.circles[1][0].Lat - 7.0) <= 8.0 / 335.0);
    // One used word of a 512-word page shows as 0 on the page gauge.
    QCOMPARE(f.ui().ProgressBar_Page1->value(), 0); // 1 word of 512
    // The circle is drawn: red in its middle.
    const QPoint centre = f.pixelOf(f.document.content.circles[1][0].Lon, f.document.content.circles[1][0].Lat);
    // The circle's middle is drawn red; the pixel two to the right of the centre is checked.
    QCOMPARE(f.pixel(centre.x() + 2, centre.y()), 0xFFFF0000);

    f.ui().RadioButton_Region->click();
    // A region from 106 E to 110 E crosses the 108 E page boundary. It is stored as two pieces
    // that meet at 108 and share the same top and bottom.
    f.drag(f.pixelOf(106.0, 6.0), f.pixelOf(110.0, 3.0));
    QCOMPARE(f.document.content.regions[0].size(), 1);
    QCOMPARE(f.document.content.regions[1].size(), 1);
    const TGeoMap west = f.document.content.regions[0][0];
    const TGeoMap east = f.document.content.regions[1][0];
    QCOMPARE(west.Right, 108.0);
    QCOMPARE(east.Left, 108.0);
    QVERIFY(std::abs(west.Left - 106.0) <= degreesPerPixel);
    QVERIFY(std::abs(east.Right - 110.0) <= degreesPerPixel);
    QCOMPARE(west.Top, east.Top);
    QCOMPARE(west.Bottom, east.Bottom);
    QVERIFY(f.document.MapChange);
    QVERIFY(!f.document.MapSaved);
    QVERIFY(f.messages.isEmpty());

    // Coast-line marks land in their page.
    f.ui().RadioButton_Map->click();
    // A coast-line mark at 117 E goes into page 2's list.
    f.click(f.pixelOf(117.0, 1.0));
    QCOMPARE(f.document.content.marks[2].size(), 1);
}

void TestMapWindow::markRefusedWhenThePageIsFull()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    // With 511 marks on page 0, the gauge shows 99, since 511 / 512 is about 99.8 rounded down.
    for (int i = 0; i < 511; ++i)
        f.document.content.marks[0].append(TKoord{1.0 + i / 100.0, 100.0});
    f.form->BitBtn_RedrawClick();
    QCOMPARE(f.ui().ProgressBar_Map0->value(), 99);
    f.ui().RadioButton_Map->click();
    f.click(f.pixelOf(103.0, 7.0));
    // A further mark on that page is refused with "Memory full." and the list keeps its 511.
    QCOMPARE(f.messages, QStringList{QStringLiteral("Information: Memory full.")});
    QCOMPARE(f.document.content.marks[0].size(), 511);
    // The gauges stop at 100 whatever a file holds.
    for (int i = 0; i < 100; ++i)
        f.document.content.marks[0].append(TKoord{1.0, 101.0});
    f.form->BitBtn_RedrawClick();
    QCOMPARE(f.ui().ProgressBar_Map0->value(), 100);
}

void TestMapWindow::deletionBandAndItsFeedback()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    // The mark shares its position with the first circle. This shows that deletion only removes
    // the kind chosen by the radio buttons.
    f.document.content.circles[0] = {TKoord{4.0, 100.0}, TKoord{4.0, 104.0}};
    f.document.content.marks[0] = {TKoord{4.0, 100.0}};
    f.form->BitBtn_RedrawClick();
    const QImage before = f.picture();
    f.ui().SpeedButton_Delete->click();
    QVERIFY(!f.ui().SpeedButton_Enter->isChecked());
    f.ui().RadioButton_GeoCir->click();

    // A band dragged up and left of its anchor deletes nothing and leaves
    // no trace on the picture.
    f.drag(f.pixelOf(101.0, 3.0), f.pixelOf(99.5, 5.0));
    QCOMPARE(f.picture(), before);
    QCOMPARE(f.document.content.circles[0].size(), 2);

    // The band from 99.5 E, 5 N to 101 E, 3 N covers the circle at 100 E, 4 N. Only the circle at
    // 104 E remains, and the mark stays.
    f.drag(f.pixelOf(99.5, 5.0), f.pixelOf(101.0, 3.0));
    QCOMPARE(f.document.content.circles[0], (TCircleF{TKoord{4.0, 104.0}}));
    QCOMPARE(f.document.content.marks[0].size(), 1); // only the chosen kind
    QVERIFY(!f.document.MapSaved);
}

void TestMapWindow::addManual_data()
{
    QTest::addColumn<QString>("kind");
    // lon TL, lat TL, lon BR, lat BR are typed into the four corner boxes. Empty boxes are unused
    // in circle and mark mode.
    QTest::addColumn<QStringList>("boxes"); // lon TL, lat TL, lon BR, lat BR
    QTest::addColumn<QList<int>>("counts"); // circles 0..2, regions 0..2, marks 0..2
    QTest::addColumn<QString>("message");
    // 116.5 E lies in page 2 (115 to 120), so the nine counts show one circle at index 2.
    QTest::newRow("circle") << "RadioButton_GeoCir" << QStringList{"116.5", "2.25", "", ""}
                            << QList<int>{0, 0, 1, 0, 0, 0, 0, 0, 0} << QString();
    QTest::newRow("mark") << "RadioButton_Map" << QStringList{"100", "1", "", ""}
                          << QList<int>{0, 0, 0, 0, 0, 0, 1, 0, 0} << QString();
    // 113 to 117 E crosses 115 E, which gives one piece in regions[1] and one in regions[2].
    QTest::newRow("region across 1 and 2") << "RadioButton_Region" << QStringList{"113", "5", "117", "3"}
                                           << QList<int>{0, 0, 0, 0, 1, 1, 0, 0, 0} << QString();
    // 100 to 117 E spans all three pages. The region is refused with the RegionNotDivisible
    // message and nothing is added.
    QTest::newRow("region across three pages")
        << "RadioButton_Region" << QStringList{"100", "5", "117", "3"} << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0}
        << QStringLiteral("Information: ") + QString::fromLatin1(mapedit::RegionNotDivisible);
    // "1,5" is not a number, so the window reports an error and adds nothing.
    QTest::newRow("not a number") << "RadioButton_GeoCir" << QStringList{"1,5", "2", "", ""}
                                  << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0} << QStringLiteral("Error: ");
}

void TestMapWindow::addManual()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, boxes);
    QFETCH(QList<int>, counts);
    QFETCH(QString, message);
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    // kind is the radio button's object name, which selects circle, region or mark mode.
    f.form->findChild<QRadioButton *>(kind)->click();
    f.ui().Edit_Lon_TL->setText(boxes[0]);
    f.ui().Edit_Lat_TL->setText(boxes[1]);
    f.ui().Edit_Lon_BR->setText(boxes[2]);
    f.ui().Edit_Lat_BR->setText(boxes[3]);
    f.ui().BitBtn_AddMan->click();
    const TMapContent &c = f.document.content;
    // The nine counts in the data's order: circles, then regions, then marks, pages 0 to 2 each.
    const QList<int> got{int(c.circles[0].size()), int(c.circles[1].size()), int(c.circles[2].size()),
                         int(c.regions[0].size()), int(c.regions[1].size()), int(c.regions[2].size()),
                         int(c.marks[0].size()),   int(c.marks[1].size()),   int(c.marks[2].size())};
    QCOMPARE(got, counts);
    if (message.isEmpty()) {
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
    } else {
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages[0].startsWith(message), qPrintable(f.messages[0]));
    }
    // Anything but a box that is not a number changes the map.
    QCOMPARE(f.document.MapSaved, message.startsWith(QStringLiteral("Error")));
}

void TestMapWindow::zoneWidthBoxesFollowTheMainWindow()
{
    MapWindowFixture f;
    f.geofenceZone = QStringLiteral("10");
    f.coastZone = QStringLiteral("2.5");
    f.openMap(QStringLiteral("Trip.sg"));
    QCOMPARE(f.ui().Edit_GeoCir->text(), QStringLiteral("10"));
    QCOMPARE(f.ui().Edit_Rad_Map->text(), QStringLiteral("2.5"));
    // Copying the main window's widths into the boxes while showing is not reported as an edit.
    QVERIFY(f.zoneEdits.isEmpty()); // the copy at showing is no change
    QCOMPARE(f.zoneChangesSeen, 1);

    f.ui().Edit_GeoCir->setText(QStringLiteral("7.5"));
    f.ui().Edit_Rad_Map->setText(QStringLiteral("1"));
    // Each typed width is passed on at once, tagged with its zone.
    QCOMPARE(f.zoneEdits, (QStringList{QStringLiteral("geofence 7.5"), QStringLiteral("coast 1")}));

    // The radius drawn: trunc(7.5 / 60 * sy) pixels.
    f.document.content.circles[0] = {TKoord{4.0, 103.0}};
    f.form->BitBtn_RedrawClick();
    // Nautical miles / 60 gives degrees of latitude, times 335 / 8 pixels per degree. 7.5 nm gives
    // trunc(5.23) = 5 pixels, and 1 nm gives trunc(0.70) = 0.
    QCOMPARE(f.form->canvas().edit.EnterMap.Radius_GeoF, int(7.5 / 60.0 * 335.0 / 8.0));
    QCOMPARE(f.form->canvas().edit.EnterMap.Radius_Map, int(1.0 / 60.0 * 335.0 / 8.0));

    // Text that is no number is reported at the next redraw, quoted in the message.
    f.ui().Edit_GeoCir->setText(QStringLiteral("abc"));
    f.form->BitBtn_RedrawClick();
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].contains(QStringLiteral("\"abc\"")), qPrintable(f.messages[0]));
}

// "Radius:" takes what the device takes when editing ends: 0, or 0.1 nm
// (the tenth staging keeps) to below 100 nm. Anything else is refused with
// its value and the limits, and the box (and the main window) get back the
// last good text.
void TestMapWindow::radiusTheDeviceDoesNotTakeIsRefused_data()
{
    // coast picks Edit_Rad_Map, otherwise Edit_GeoCir. refused says whether the typed width must
    // be turned back.
    QTest::addColumn<bool>("coast"); // Edit_Rad_Map, else Edit_GeoCir
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");

    QTest::newRow("coastal zone 0.00001") << true << "0.00001" << true;
    // 0.09 is not zero, but it falls below the 0.1 step the device takes, so it is refused.
    QTest::newRow("coastal zone 0.09: staged as 0") << true << "0.09" << true;
    QTest::newRow("coastal zone 0.1") << true << "0.1" << false;
    QTest::newRow("coastal zone 0") << true << "0" << false;
    QTest::newRow("coastal zone 100") << true << "100" << true;
    QTest::newRow("geofence 0.00001") << false << "0.00001" << true;
    // 99.99 is still below 100 and accepted. 100 itself and 1e12 are refused.
    QTest::newRow("geofence 99.99") << false << "99.99" << false;
    QTest::newRow("geofence 1e12") << false << "1e12" << true;
    QTest::newRow("geofence 2.57") << false << "2.57" << false;
    // Text that is no number is not refused when editing ends; it is reported where the width is
    // used.
    QTest::newRow("no number: told where it is used") << false << "abc" << false;
}

void TestMapWindow::radiusTheDeviceDoesNotTakeIsRefused()
{
    QFETCH(bool, coast);
    QFETCH(QString, typed);
    QFETCH(bool, refused);

    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    QLineEdit *box = coast ? f.ui().Edit_Rad_Map : f.ui().Edit_GeoCir;
    const QString name = coast ? QStringLiteral("coastal zone") : QStringLiteral("geofence");
    // The prefix the main window's edit record carries for this box, as in "coast 2.5".
    const QString link = coast ? QStringLiteral("coast ") : QStringLiteral("geofence ");
    f.messages.clear();

    // A good width first: it is what a refusal goes back to.
    box->setFocus();
    box->setText(QStringLiteral("2.5"));
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
    box->setText(typed);
    QTest::keyClick(box, Qt::Key_Return);
    if (!refused) {
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
        QCOMPARE(box->text(), typed);
        QCOMPARE(f.zoneEdits.last(), link + typed);
        return;
    }
    // The message names the zone, the typed text, the accepted range and the width that remains.
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Error: The %1 radius %2 nm is outside what the device takes: 0, or 0.1 to "
                                        "99.9 nm. The radius stays 2.5 nm.")
                             .arg(name, typed)});
    // The box and the main window both get "2.5" back.
    QCOMPARE(box->text(), QStringLiteral("2.5"));
    QCOMPARE(f.zoneEdits.last(), link + QStringLiteral("2.5"));
    // Leaving the box unchanged asks nothing again.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(f.messages.size(), 1);
}

// A click on the map ends the editing of a radius box that holds a width
// the device does not take: the refusal's message box takes the button's
// release, and the press that moved the focus starts no mark that would
// follow the pointer until the next click.
void TestMapWindow::refusalWhileClickingTheMapStartsNoGesture()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    // The window must really be active, or moving the focus by a mouse press would not end the
    // box's editing.
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.ui().RadioButton_Map->click();
    QLineEdit *box = f.ui().Edit_Rad_Map;
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // The text stays below the device's range, so leaving the box triggers a refusal.
    box->setText(QStringLiteral("0.00001"));
    f.messages.clear();
    // The user lets the button go on the message box.
    f.prompts.onCall = [&f](const RecordingPrompts::Call &call) {
        if (call.kind == RecordingPrompts::Kind::Message)
            QTest::mouseRelease(f.ui().Panel_MapName, Qt::LeftButton);
    };
    // Only a press reaches the map. It moves the focus, ends the editing and raises the refusal.
    QTest::mousePress(f.ui().PaintBox_Map, Qt::LeftButton, Qt::NoModifier, f.pixelOf(110.0, 7.0));
    f.prompts.onCall = nullptr;
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].contains(QStringLiteral("0.00001 nm is outside what the device takes")),
             qPrintable(f.messages[0]));
    // The box returns to the design's "3", since that was the last good coastal width.
    QCOMPARE(box->text(), QStringLiteral("3"));
    // The press started no gesture: moving afterwards neither drags a mark nor adds one.
    QVERIFY(!f.form->canvas().editing());
    QTest::mouseMove(f.ui().PaintBox_Map, f.pixelOf(112.0, 6.0));
    QVERIFY(!f.form->canvas().editing());
    QCOMPARE(markCount(f.document.content), 0);

    // The next click lays its mark as ever.
    QTest::mouseClick(f.ui().PaintBox_Map, Qt::LeftButton, Qt::NoModifier, f.pixelOf(112.0, 6.0));
    QCOMPARE(markCount(f.document.content), 1);
    QVERIFY(!f.form->canvas().editing());
}

void TestMapWindow::googleEarthWritesTheTrackKmlAndOpensIt()
{
    MapWindowFixture f;
    QVERIFY(!trackfile::write(f.mapPath(QStringLiteral("Trip_Track.dat")),
                              {trackPoint(1, 101.0, 1.0, false), trackPoint(2, 104.0, 1.5, true)}));
    f.openMap(QStringLiteral("Trip.sg"));
    // A loaded track shows the GoogleEarth button, and its points are drawn as yellow dots.
    QVERIFY(!f.ui().BitBtn_GoogleE->isHidden());
    // The track: yellow dots on its points.
    const QPoint first = f.pixelOf(101.0, 1.0);
    QCOMPARE(f.pixel(first.x(), first.y()), 0xFFFFFF00);

    f.ui().BitBtn_GoogleE->click();
    const QString kml = f.mapPath(QStringLiteral("Trip_Track.kml"));
    // The track's KML is written next to the map as Trip_Track.kml.
    QVERIFY(QFileInfo::exists(kml));
    const QByteArray doc = readAll(kml);
    QVERIFY(wellFormed(doc));
    QVERIFY(doc.contains("211234560"));
    // This text must reach the file with & and <> written as XML entities.
    QVERIFY(doc.contains("A&amp;B &lt;Test&gt;"));
    // The KML is handed to the fixture's URL opener once, as a local file URL.
    QCOMPARE(f.opened, QList<QUrl>{QUrl::fromLocalFile(kml)});
    QVERIFY(f.messages.isEmpty());

    // A map without a track hides the button again.
    QFile::remove(f.mapPath(QStringLiteral("Trip_Track.dat")));
    f.form->BitBtn_DrawClick();
    QVERIFY(f.ui().BitBtn_GoogleE->isHidden());
}

void TestMapWindow::googleEarthTellsWhenTheFileCannotBeMade()
{
    MapWindowFixture f;
    QVERIFY(!trackfile::write(f.mapPath(QStringLiteral("Trip_Track.dat")), {trackPoint(1, 101.0, 1.0, false)}));
    // A folder with the KML file's name blocks creating it. The German error text is compared
    // verbatim and nothing is opened.
    QVERIFY(QDir(f.maps).mkdir(QStringLiteral("Trip_Track.kml")));
    f.openMap(QStringLiteral("Trip.sg"));
    f.ui().BitBtn_GoogleE->click();
    QCOMPARE(f.messages, QStringList{QStringLiteral("Error: Google-Datei konnte nicht angelegt werden.")});
    QVERIFY(f.opened.isEmpty());
}

void TestMapWindow::exportMapKml()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    f.document.content.circles[1] = {TKoord{4.0, 110.0}};
    // A circle on page 1 and a region on page 0 are added directly to the content.
    f.document.content.regions[0] = {TGeoMap{5.0, 100.0, 102.0, 3.0}};
    f.ui().BitBtn_ExportMap->click();
    const QString kml = f.mapPath(QStringLiteral("Trip_Map.kml"));
    QVERIFY(wellFormed(readAll(kml)));
    // The export equals mapkml::document for the content, with the design's zone widths of 6 and
    // 3.
    QCOMPARE(readAll(kml), mapkml::document(f.document.content, mapkml::Zones{6.0, 3.0}));
    QCOMPARE(f.opened, QList<QUrl>{QUrl::fromLocalFile(kml)});
}

void TestMapWindow::kmlWithoutAViewerNamesTheFile_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("kml");
    QTest::newRow("track") << "BitBtn_GoogleE"
                           << "Trip_Track.kml";
    QTest::newRow("map") << "BitBtn_ExportMap"
                         << "Trip_Map.kml";
}

void TestMapWindow::kmlWithoutAViewerNamesTheFile()
{
    QFETCH(QString, button);
    QFETCH(QString, kml);
    MapWindowFixture f;
    QVERIFY(!trackfile::write(f.mapPath(QStringLiteral("Trip_Track.dat")), {trackPoint(1, 101.0, 1.0, false)}));
    f.openMap(QStringLiteral("Trip.sg"));
    QVERIFY(f.messages.isEmpty());
    // No program opens .kml files.
    f.prompts.urlOpens = false;
    f.form->findChild<QPushButton *>(button)->click();
    const QString path = f.mapPath(kml);
    // The opener is still tried. Afterwards one message names the file's native path and Google
    // Earth, and the file stays on disk.
    QCOMPARE(f.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].contains(QDir::toNativeSeparators(path)), qPrintable(f.messages[0]));
    QVERIFY2(f.messages[0].contains(QStringLiteral("Google Earth")), qPrintable(f.messages[0]));
    QVERIFY(QFileInfo::exists(path));
}

void TestMapWindow::editorNoteAfterAChange()
{
    MapWindowFixture f;
    // The map is preset, so openEditor loads it without asking.
    f.document.setMapName(f.mapPath(QStringLiteral("Trip.sg")), true);
    f.saveChoice = f.mapPath(QStringLiteral("Trip.sg"));
    // openEditor returns only after the window has closed, so the edit and the close are queued on
    // timers first. The inner timer lets the window's own load run before the steps.
    QTimer::singleShot(0, f.form.get(), [&f] {
        // Once the window has loaded: a circle, then close and save.
        QTimer::singleShot(0, f.form.get(), [&f] {
            f.ui().RadioButton_GeoCir->click();
            f.click(f.pixelOf(110.0, 7.0));
            f.answers = {QMessageBox::Yes};
            f.form->close();
        });
    });
    f.form->openEditor();
    // After the saved edit, the "Map saved!" message is followed by the note that the map may have
    // changed.
    QCOMPARE(f.messages,
             (QStringList{QStringLiteral("Information: Map saved!"),
                          QStringLiteral("Information: ") + QString::fromLatin1(TForm_Map::MapMayHaveChanged)}));
    // Unchanged: no note.
    f.messages.clear();
    // The same round with no edit closes without any note.
    QTimer::singleShot(0, f.form.get(), [&f] { QTimer::singleShot(0, f.form.get(), [&f] { f.form->close(); }); });
    f.form->openEditor();
    QVERIFY(f.messages.isEmpty());
}

// The note after the editor closes says whether the map on disk differs
// from the map as it was opened: not after every edit was undone, still
// after a save (the device has yet to be programmed).
void TestMapWindow::editorNoteFollowsTheMap_data()
{
    // Steps: c = a circle by click, u = Undo, r = Redo, s = Save Map.
    QTest::addColumn<QString>("steps");
    // NoButton means no close question is expected. Otherwise this is the answer, with two further
    // "Yes" answers for the save's own questions.
    QTest::addColumn<int>("closeAnswer"); // to the close question, when asked
    QTest::addColumn<bool>("note");
    // Undoing back to the opened map leaves nothing to save and nothing to note.
    QTest::newRow("a circle undone") << "cu" << int(QMessageBox::NoButton) << false;
    QTest::newRow("two circles undone") << "ccuu" << int(QMessageBox::NoButton) << false;
    // A circle undone and redone differs from the opened map. Saved at closing, the disk differs
    // and a note follows; discarded, it does not.
    QTest::newRow("a circle, undone and redone, saved at closing") << "cur" << int(QMessageBox::Yes) << true;
    QTest::newRow("a circle, undone and redone, discarded at closing") << "cur" << int(QMessageBox::No) << false;
    // Saved with the circle, then undone: saving at closing writes back the opened map, so no
    // note. Discarding at closing leaves the circle on disk, so a note follows.
    QTest::newRow("a circle saved, then undone and saved at closing") << "csu" << int(QMessageBox::Yes) << false;
    QTest::newRow("a circle saved, then undone and discarded at closing") << "csu" << int(QMessageBox::No) << true;
}

void TestMapWindow::editorNoteFollowsTheMap()
{
    QFETCH(QString, steps);
    QFETCH(int, closeAnswer);
    QFETCH(bool, note);

    MapWindowFixture f;
    f.document.setMapName(f.mapPath(QStringLiteral("Trip.sg")), true);
    f.saveChoice = f.mapPath(QStringLiteral("Trip.sg"));
    QTimer::singleShot(0, f.form.get(), [&] {
        // Once the window has loaded.
        QTimer::singleShot(0, f.form.get(), [&] {
            f.ui().RadioButton_GeoCir->click();
            // Each circle is placed 2 degrees further east, so "cc" gives two distinct circles, at
            // 110 E and 112 E.
            double lon = 110.0;
            for (const QChar step : steps) {
                switch (step.toLatin1()) {
                case 'c':
                    f.click(f.pixelOf(lon, 7.0));
                    lon += 2.0;
                    break;
                case 'u':
                    f.ui().BitBtn_Undo->click();
                    break;
                case 'r':
                    f.ui().BitBtn_Redo->click();
                    break;
                case 's':
                    // Inside the steps, a save may ask about replacing its files, so it is given
                    // two "Yes" answers.
                    f.answers = {QMessageBox::Yes, QMessageBox::Yes};
                    QVERIFY(f.form->BitBtn_SaveClick());
                    break;
                }
            }
            f.answers.clear();
            if (closeAnswer != QMessageBox::NoButton)
                f.answers = {QMessageBox::StandardButton(closeAnswer), QMessageBox::Yes, QMessageBox::Yes};
            f.form->close();
        });
    });
    f.form->openEditor();
    QVERIFY(!f.form->isVisible());
    // The close question is recognised by its text, since questions also records the save's
    // questions.
    const bool asked = std::any_of(f.questions.begin(), f.questions.end(), [](const RecordingPrompts::Call &q) {
        return q.text == QLatin1String("Map was changed. Do you want to save the Map on HDD ?");
    });
    QCOMPARE(asked, closeAnswer != QMessageBox::NoButton);
    const QString noteText = QStringLiteral("Information: ") + QString::fromLatin1(TForm_Map::MapMayHaveChanged);
    QVERIFY2(f.messages.contains(noteText) == note, qPrintable(f.messages.join(u'\n')));
}

void TestMapWindow::anotherRegionForgetsTheMapFile()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    f.document.content.circles[0] = {TKoord{4.0, 100.0}};
    f.close();
    // Choosing the same region again keeps the map name and its content.
    f.region.setCountry(cySingapore); // the same region again: nothing changes
    QVERIFY(f.document.mapFileChosen());
    QCOMPARE(f.document.content.circles[0].size(), 1);
    // Another region forgets the map file and clears the content and the name panel.
    f.region.setCountry(cyMalaysia);
    QVERIFY(!f.document.mapFileChosen());
    QVERIFY(f.document.mapName().isEmpty());
    QCOMPARE(f.document.content, TMapContent{});
    QVERIFY(f.ui().Panel_MapName->text().isEmpty());
}

void TestMapWindow::anotherRegionNeverShowsOrSavesThePagesBefore()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    QVERIFY(f.messages.isEmpty());
    f.close();
    // Malaysia is chosen; its map file choice is cancelled.
    f.region.setCountry(cyMalaysia);
    f.openChoice.clear();
    f.open();
    QCOMPARE(f.openDialogs.size(), 1);
    QVERIFY(f.messages.isEmpty());

    // Without Malaysia's region map file nothing of Singapore is shown or saved.
    const QString malaysia = QDir(f.data).filePath(region::regionMapFileName(cyMalaysia));
    // 1 : 1 needs Malaysia's region map file. Without it there is one message naming that file, in
    // native or plain separators.
    f.ui().BitBtn_1zu1->click();
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].contains(QDir::toNativeSeparators(malaysia)) || f.messages[0].contains(malaysia),
             qPrintable(f.messages[0]));
    f.ui().RadioButton_GeoCir->click();
    // No click on Singapore's picture may add to the content, and a save is refused without
    // writing the chosen file.
    f.click(QPoint(singapore::Width / 2, singapore::Height / 2));
    QCOMPARE(f.document.content, TMapContent{});
    f.messages.clear();
    f.saveChoice = f.mapPath(QStringLiteral("Other.my"));
    QVERIFY(!f.form->BitBtn_SaveClick());
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(!QFileInfo::exists(f.saveChoice));

    // With it, 1 : 1 shows Malaysia and the save writes Malaysia's pages.
    const QByteArray malaysiaFile = regionMapFile(region::pages(cyMalaysia), WaterFlags{true, true, true, true, true});
    QVERIFY(writeAll(malaysia, malaysiaFile));
    // Without Malaysia's coast line Singapore's is not drawn under its pages.
    f.messages.clear();
    f.ui().BitBtn_1zu1->click();
    // The coast line is needed as well, so without it 1 : 1 stops again with one message naming
    // that file.
    QCOMPARE(f.messages.size(), 1);
    const QString malaysiaCoast = QDir(f.data).filePath(region::coastLineFileName(cyMalaysia));
    QVERIFY2(f.messages[0].contains(QDir::toNativeSeparators(malaysiaCoast)) || f.messages[0].contains(malaysiaCoast),
             qPrintable(f.messages[0]));
    // A coast line of one curve: the ">" line starts it, followed by two "lon\tlat" points.
    QVERIFY(writeAll(malaysiaCoast, ">\r\n101.250000\t3.500000\r\n101.500000\t3.250000\r\n"));
    f.messages.clear();
    f.ui().BitBtn_1zu1->click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
    // Now 1 : 1 shows Malaysia: its one curve starts at 101.25 E and the view is no longer
    // Singapore's.
    QCOMPARE(f.document.coastLine().size(), 1);
    QCOMPARE(f.document.coastLine().front().Curve.front().Lon, 101.25);
    QVERIFY(f.edges() != FullView);
    QVERIFY(f.form->BitBtn_SaveClick());
    // With empty content, the saved map file equals Malaysia's region map file byte for byte.
    QCOMPARE(readAll(f.saveChoice), malaysiaFile);
}

// A circle dragged beyond the drawing area is placed at its edge, where the
// pointer left it; a mark dragged beyond the page's north edge (the top of
// the area is that edge) the same.
void TestMapWindow::circleDraggedOffTheAreaEndsAtItsEdge()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    // The projection is taken before dragging, so the expected positions are those of the view the
    // drag happened in.
    const TMapProjection p = f.form->canvas().view.projection();
    f.ui().RadioButton_GeoCir->click();
    // Released 300 pixels beyond the right edge, the circle is placed at the last column, x =
    // Width - 1, on the row where it left.
    f.drag(f.pixelOf(118.0, 4.0), QPoint(singapore::Width + 300, 100));
    QCOMPARE(f.document.content.circles[2], (TCircleF{p.koordAt(singapore::Width - 1, 100)}));
    f.ui().RadioButton_Map->click();
    // Released far above the top, the mark is placed at row 0, whose latitude is the view's north
    // edge.
    f.drag(f.pixelOf(100.0, 4.0), QPoint(40, -500));
    QCOMPARE(f.document.content.marks[0], (TCircleF{p.koordAt(40, 0)}));
    QCOMPARE(f.document.content.marks[0][0].Lat, f.form->canvas().view.GeoMap.Top);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
}

// A zone width of 1e12 nautical miles is far beyond any pixel: the circles
// are drawn (covering the area) without an integer overflowing, also while
// one follows the pointer.
void TestMapWindow::hugeRadiusDrawsWithoutOverflow()
{
    MapWindowFixture f;
    f.geofenceZone = QStringLiteral("1e12");
    f.coastZone = QStringLiteral("1e12");
    f.openMap(QStringLiteral("Trip.sg"));
    f.document.content.circles[0] = {TKoord{4.0, 100.0}};
    f.form->BitBtn_RedrawClick();
    // The pixel radius is capped at MaxRadiusPixels rather than computed from 1e12 nm.
    QCOMPARE(f.form->canvas().edit.EnterMap.Radius_GeoF, MaxRadiusPixels);
    f.ui().RadioButton_GeoCir->click();
    f.drag(f.pixelOf(110.0, 4.0), f.pixelOf(111.0, 5.0));
    QCOMPARE(f.document.content.circles[1].size(), 1);
    f.ui().RadioButton_Map->click();
    f.click(f.pixelOf(101.0, 2.0));
    QCOMPARE(f.document.content.marks[0].size(), 1);
    f.form->BitBtn_RedrawClick();
    // Hatched red and blue everywhere: the circles cover the whole area.
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
    int coloured = 0;
    // Every seventh pixel of row 10 is sampled; one red or blue pixel shows that circles cover the
    // area.
    for (int x = 0; x < singapore::Width; x += 7)
        coloured += f.pixel(x, 10) == 0xFF0000FF || f.pixel(x, 10) == 0xFFFF0000;
    QVERIFY(coloured > 0);
}

// A map file of another region, chosen in the dialog: refused with a
// message, and the map shown stays.
// Kuwait's pages reach further north than a map word (27.0583 N): that part
// is hatched, the legend names a word's reach, and over it the pointer's
// tool tip names the limit. Singapore's pages have no such part.
void TestMapWindow::hatchedPartNamesTheLimit()
{
    QTemporaryDir data;
    // Kuwait's example data and an empty map are written to their own temporary folder. The window
    // is then built by hand on that region and document instead of through the fixture.
    QVERIFY(mapexample::writeRegionData(data.path(), cyKuwait));
    const QString mapName = QDir(data.path()).filePath(QStringLiteral("Gulf.ku"));
    QVERIFY(mapexample::saveMap(mapName, cyKuwait, TMapContent{}));
    RegionChoice region;
    region.setCountry(cyKuwait);
    MapDocument document;
    document.setDataFolder(data.path());
    document.setMapName(mapName, true);
    RecordingPrompts prompts;
    TForm_Map form(region, document);
    form.setPrompts(prompts);
    form.show();
    // Showing the window starts the load; processing events lets it finish before the checks.
    QCoreApplication::processEvents();
    QVERIFY2(document.GeoListsLoaded, qPrintable(prompts.messages.join(u'\n')));

    const QString reach =
        QStringLiteral("more than 17.06\u00B0 north or 34.13\u00B0 east of its page's south-west corner");
    QVERIFY(!form.ui->Shape_LegendUnholdable->isHidden());
    QVERIFY(!form.ui->Label_Unholdable->isHidden());
    QCOMPARE(form.ui->Label_Unholdable->text(),
             QStringLiteral("Beyond a map word's reach: over 17.06\u00B0 N or 34.13\u00B0 E of the page's SW corner"));
    QCOMPARE(form.ui->Label_Unholdable->toolTip(), QStringLiteral("Beyond what a map word can hold: ") + reach);
    QCOMPARE(form.ui->Shape_LegendUnholdable->toolTip(), form.ui->Label_Unholdable->toolTip());
    QVERIFY(!form.ui->Shape_LegendUnholdable->pixmap().isNull());

    const TMapProjection projection = form.canvas().view.projection();
    const QPoint kuwaitCity(projection.x(48.0), projection.y(29.4));
    int hatched = 0; // the hatching's lines near the city
    for (int dx = -20; dx <= 20; ++dx)
        hatched +=
            (form.picture().pixel(kuwaitCity.x() + dx, kuwaitCity.y()) | 0xFF000000u) == mappaint::UnholdableColour;
    QVERIFY(hatched > 0);
    form.canvas().move(kuwaitCity);
    // Over the hatched part, the tool tip names the reach and the northmost latitude page 2 can
    // hold. At 26 N there is no tool tip.
    QCOMPARE(form.canvas().toolTip(), QStringLiteral("Beyond what a map word can hold (") + reach
                                          + QStringLiteral("): the northmost latitude page 2 can hold is 27.0583 N."));
    form.canvas().move(QPoint(projection.x(48.0), projection.y(26.0)));
    QVERIFY(form.canvas().toolTip().isEmpty());
    form.close();

    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    // Singapore's pages have no such part, so the legend and the tool tip stay empty.
    QVERIFY(f.ui().Label_Unholdable->isHidden());
    QVERIFY(f.ui().Shape_LegendUnholdable->isHidden());
    f.form->canvas().move(f.pixelOf(110.0, 7.0));
    QVERIFY(f.form->canvas().toolTip().isEmpty());
}

void TestMapWindow::mapOfAnotherRegionIsRefused()
{
    MapWindowFixture f;
    TMapContent shown;
    shown.circles[1] = {TKoord{4.0, 110.0}};
    // Both maps are written straight through mapfiles::save with Confirmed overwriting. Trip.sg
    // holds one circle and Strait.my is empty.
    QVERIFY(
        mapfiles::save(f.mapPath(QStringLiteral("Trip.sg")), {"x"}, shown, true, mapfiles::TOverwrite::Confirmed).ok);
    QVERIFY(mapfiles::save(f.mapPath(QStringLiteral("Strait.my")), {"x"}, TMapContent{}, true,
                           mapfiles::TOverwrite::Confirmed)
                .ok);
    f.openMap(QStringLiteral("Trip.sg"));
    QCOMPARE(f.document.content, shown);

    // Typed in the dialog (it offers only *.sg, but takes a typed name).
    f.document.setMapName(f.mapPath(QStringLiteral("Strait.my")), true);
    f.messages.clear();
    f.form->BitBtn_DrawClick();
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].startsWith(QStringLiteral("Error: The map \"Strait.my\" belongs to the region Malaysia "
                                                     "(extension \".my\"), not to Singapore")),
             qPrintable(f.messages[0]));
    // The refused load leaves the content, the name panel and the map name as they were for
    // Trip.sg.
    QCOMPARE(f.document.content, shown);
    QCOMPARE(f.ui().Panel_MapName->text(), QStringLiteral("Trip.sg"));
    QCOMPARE(f.document.mapName(), f.mapPath(QStringLiteral("Trip.sg")));
}

// Every kind of edit is one step: undone one by one with the button and
// Ctrl+Z, redone with Ctrl+Shift+Z, each restoring the lists exactly; a
// reloaded map starts a new history.
void TestMapWindow::undoAndRedoEveryEdit()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    QVERIFY(!f.ui().BitBtn_Undo->isEnabled());
    QVERIFY(!f.ui().BitBtn_Redo->isEnabled());
    // states[0] is the opened map. After each of the five edits below, the content is recorded.
    std::vector<TMapContent> states{f.document.content};

    f.ui().RadioButton_GeoCir->click();
    f.click(f.pixelOf(110.0, 7.0));
    states.push_back(f.document.content);
    f.ui().RadioButton_Region->click();
    // The region crosses 108 E, giving two pieces that together count as one step.
    f.drag(f.pixelOf(106.0, 6.0), f.pixelOf(110.0, 3.0)); // two pieces, one step
    QCOMPARE(f.document.content.regions[0].size() + f.document.content.regions[1].size(), 2);
    states.push_back(f.document.content);
    f.ui().RadioButton_Map->click();
    f.click(f.pixelOf(117.0, 1.0));
    states.push_back(f.document.content);
    f.ui().RadioButton_GeoCir->click();
    f.ui().Edit_Lon_TL->setText(QStringLiteral("116.5"));
    f.ui().Edit_Lat_TL->setText(QStringLiteral("2.25"));
    f.ui().BitBtn_AddMan->click();
    states.push_back(f.document.content);
    f.ui().SpeedButton_Delete->click();
    // In delete mode, the circle mode is still chosen, so the band removes the page-1 circle at
    // 110 E. The hand-typed circle at 116.5 E lies outside it.
    f.drag(f.pixelOf(99.5, 7.9), f.pixelOf(111.0, 0.1));
    f.ui().SpeedButton_Enter->click();
    states.push_back(f.document.content);
    QCOMPARE(f.document.content.circles[1].size(), 0);
    QVERIFY(f.messages.isEmpty());
    // Each recorded state must differ from the one before, otherwise the undo checks below would
    // prove nothing.
    for (std::size_t i = 1; i < states.size(); ++i)
        QVERIFY2(states[i] != states[i - 1], qPrintable(QString::number(i)));

    QVERIFY(f.ui().BitBtn_Undo->isEnabled());
    // The Undo button's tool tip names the edit it would undo, here the deletion.
    QCOMPARE(f.ui().BitBtn_Undo->toolTip(), QStringLiteral("Undo: Delete (Ctrl+Z)"));
    // Undo runs from the last state back to the first, alternating the button (odd i) with Ctrl+Z
    // (even i). Each step must restore the earlier state exactly.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        if (i % 2)
            f.ui().BitBtn_Undo->click();
        else
            QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(f.document.content == states[i - 1], qPrintable(QString::number(i)));
    }
    QVERIFY(!f.ui().BitBtn_Undo->isEnabled());
    QVERIFY(f.ui().BitBtn_Redo->isEnabled());
    // Ctrl+Shift+Z redoes every step in order until Redo is disabled.
    for (std::size_t i = 1; i < states.size(); ++i) {
        QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(f.document.content == states[i], qPrintable(QString::number(i)));
    }
    QVERIFY(!f.ui().BitBtn_Redo->isEnabled());
    // The picture follows: the circle of the first step is drawn again
    // after undoing the deletion.
    f.ui().BitBtn_Undo->click();
    const QPoint centre = f.pixelOf(f.document.content.circles[1][0].Lon, f.document.content.circles[1][0].Lat);
    QCOMPARE(f.pixel(centre.x() + 2, centre.y()), 0xFFFF0000);

    // "Re-Load Map" reads the files: nothing left to undo.
    f.answers = {QMessageBox::No};
    f.ui().BitBtn_Draw->click();
    QVERIFY(!f.ui().BitBtn_Undo->isEnabled());
    QVERIFY(!f.ui().BitBtn_Redo->isEnabled());
}

// Saved, edited, undone back to the saved map: closing does not ask; redone
// again, it asks.
// Two circles placed and saved in Singapore's map; then Malaysia is chosen and
// its map file choice cancelled: Ctrl+Z finds nothing to undo and the map
// stays empty.
void TestMapWindow::undoNeverReachesIntoTheRegionBefore()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    f.ui().RadioButton_GeoCir->click();
    f.click(f.pixelOf(110.0, 7.0));
    f.click(f.pixelOf(112.0, 7.0));
    QVERIFY(f.ui().BitBtn_Undo->isEnabled());
    f.saveChoice = f.mapPath(QStringLiteral("Trip.sg"));
    f.answers = {QMessageBox::Yes, QMessageBox::Yes};
    QVERIFY(f.form->BitBtn_SaveClick());
    f.close();

    f.region.setCountry(cyMalaysia);
    // Choosing another region disables Undo at once, before any map is opened.
    QVERIFY(!f.ui().BitBtn_Undo->isEnabled());
    f.openChoice.clear();
    f.open();
    QCOMPARE(f.document.content, TMapContent{});
    // Neither Ctrl+Z nor the button brings Singapore's circles into the empty map.
    QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.document.content, TMapContent{});
    f.ui().BitBtn_Undo->click();
    QCOMPARE(f.document.content, TMapContent{});
}

void TestMapWindow::undoBackToTheSavedMapNeedsNoSave()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    f.ui().RadioButton_GeoCir->click();
    f.click(f.pixelOf(110.0, 7.0));
    f.saveChoice = f.mapPath(QStringLiteral("Trip.sg"));
    f.answers = {QMessageBox::Yes, QMessageBox::Yes};
    QVERIFY(f.form->BitBtn_SaveClick());
    f.click(f.pixelOf(112.0, 7.0));
    QVERIFY(!f.document.MapSaved);
    // Undoing back to the content last saved marks the map saved again, and redoing marks it
    // unsaved.
    f.ui().BitBtn_Undo->click();
    QVERIFY(f.document.MapSaved);
    QCOMPARE(f.document.content.circles[1].size(), 1);
    f.ui().BitBtn_Redo->click();
    QVERIFY(!f.document.MapSaved);
    f.ui().BitBtn_Undo->click();
    // Back at the saved content, closing asks no question and the window closes.
    const qsizetype asked = f.questions.size();
    f.close();
    QCOMPARE(f.questions.size(), asked);
    QVERIFY(!f.form->isVisible());
}

KORVEX_TEST_MAIN(tst_map_window, TestMapWindow)
#include "tst_MapWindow.moc"
