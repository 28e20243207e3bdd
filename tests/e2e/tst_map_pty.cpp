// "Program Map" end to end: the main window, the serial port on a real
// pseudo-terminal and the simulated device, with the map files in a folder
// of their own.
//
// With KORVEX_SCREENS set to a folder, the Create Map page is saved there
// as a picture after the verdict (with the map data summary shown).

#include "SimHarness.h"
#include "support/TestCase.h"

#include "../maptransfer/MapExamples.h"

#include "exchange/MapTransferSequence.h"
#include "main/CreateMapPage.h"
#include "windows/MapCanvas.h"
#include "map/MapDocument.h"
#include "windows/MapProgramming.h"
#include "windows/MapPainter.h"
#include "domain/MapWord.h"
#include "windows/Unit_Map.h"
#include "sim/MapMemory.h"

#include <QDir>

#include "ui_Unit_Map.h"

// Qt test object for the "Program Map" flow. Each slot builds its own SimHarness and temporary
// data folder, so the two cases share no state and may run in either order.
class TestMapPty : public QObject
{
    Q_OBJECT

private slots:
    // Programs a small Africa map from the Create Map page and checks the verify label, the
    // checksum memo, the result box and the exact map sentences sent.
    void programMapThenVerdict();
    void kuwaitCityIsRefused();
};

namespace {

// Returns true for bodies that carry map content: those starting with the SET,MAP or SET,REF
// prefixes, and the exact body PKVX,VEND,X. Every other body returns false.
bool isMapSentence(const QString &body)
{
    return body.startsWith(QLatin1String("PKVX,SET,MAP")) || body.startsWith(QLatin1String("PKVX,SET,REF"))
        || body == QLatin1String("PKVX,VEND,X");
}

// Keeps the order of the bodies. Comparing the result with an empty list therefore asserts that no
// map sentence at all went out in the slice taken with mid(from).
QStringList mapSentences(const QStringList &bodies)
{
    QStringList out;
    for (const QString &b : bodies)
        if (isMapSentence(b))
            out << b;
    return out;
}

} // namespace

// Kuwait City (29.4° N, 48.0° E) lies north of what Kuwait's pages can
// hold (27.0583° N). Entered in the map window it is refused; a map file
// that holds it loads, shows it crossed out and is not programmed; without
// it the map programs and verifies.
void TestMapPty::kuwaitCityIsRefused()
{
    SimHarness h;
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // The region data is written into the folder before the map document is pointed at it, and the
    // country is chosen before connecting.
    QVERIFY(mapexample::writeRegionData(data.path(), cyKuwait));
    h.form.mapDocument().setDataFolder(data.path());
    h.form.regionChoice().setCountry(cyKuwait);
    QVERIFY(h.connectAndRead());
    const QString mapName = QDir(data.path()).filePath(QStringLiteral("Gulf.ku"));
    TMapContent held;
    // The held map has one mark on page 2, at 25.0 N, 50.0 E. It lies south of the 27.0583 N
    // limit, so this content can be stored.
    held.marks[2] = {TKoord{25.0, 50.0}};
    QVERIFY(mapexample::saveMap(mapName, cyKuwait, held));
    // Every file dialog of the main window answers with the same path, so "Program Map" later
    // opens Gulf.ku without a real dialog.
    h.prompts.fileRule = [&](const RecordingPrompts::Call &) { return mapName; };

    RecordingPrompts editorPrompts;
    TForm_Map editor(h.form.regionChoice(), h.form.mapDocument());
    editor.presetDialogs(cyKuwait, data.path());
    // This is a reference into the editor's own recorder, so shown.clear() later resets exactly
    // what the test counts.
    QStringList &shown = editorPrompts.messages;
    editor.setPrompts(editorPrompts);
    editorPrompts.fileRule = [&](const RecordingPrompts::Call &) { return mapName; };
    // Every yes/no question the editor asks is answered No.
    editorPrompts.answerRule = [](const RecordingPrompts::Call &) { return Prompts::No; };
    editor.show();
    QTRY_VERIFY(h.form.mapDocument().GeoListsLoaded);
    // No message once the geo lists are loaded means the held map loaded without complaint.
    QCOMPARE(shown, QStringList{});
    // Later checks take only the bodies sent after this count, so the traffic of connect and
    // read-out is excluded.
    const qsizetype from = h.sentToDevice().size();

    // Typed in and clicked: refused with the position and the limit.
    const QString refusal = QStringLiteral("Error: Coast-line mark at 29.4000 N, 48.0000 E cannot be stored: the "
                                           "northmost latitude page 2 can hold is 27.0583 N.\r\nNothing was stored. "
                                           "Please place it within that limit.");
    // Manual entry goes in this order: choose the map radio button, type the longitude and
    // latitude, then press add. The refusal must match word for word, including the CRLF.
    editor.ui->RadioButton_Map->setChecked(true);
    editor.ui->Edit_Lon_TL->setText(QStringLiteral("48.0"));
    editor.ui->Edit_Lat_TL->setText(QStringLiteral("29.4"));
    editor.ui->BitBtn_AddMan->click();
    QCOMPARE(shown, QStringList{refusal});
    // The same position is then clicked on the canvas through the view's projection. A click lands
    // on a pixel, so only the "29." prefix and the limit text are checked, not the exact latitude.
    const TMapProjection projection = editor.canvas().view.projection();
    const QPoint kuwaitCity(projection.x(48.0), projection.y(29.4));
    editor.canvas().press(kuwaitCity, Qt::LeftButton);
    editor.canvas().release(kuwaitCity, Qt::LeftButton);
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown[1].startsWith(QStringLiteral("Error: Coast-line mark at 29.")), qPrintable(shown[1]));
    QVERIFY(shown[1].contains(QStringLiteral("the northmost latitude page 2 can hold is 27.0583 N")));
    // Neither refusal changed the document: its content still equals held.
    QCOMPARE(h.form.mapDocument().content, held);
    // The part of the page the device cannot hold is shaded.
    const QImage picture = editor.picture();
    // ORing in 0xFF000000 forces full alpha, so only the colour is compared. Along the row at 30.0
    // N, between 47.5 E and 55.0 E, at least one pixel must have the unholdable colour.
    int shade = 0;
    for (int x = projection.x(47.5); x < projection.x(55.0); ++x)
        shade += (picture.pixel(x, projection.y(30.0)) | 0xFF000000u) == mappaint::UnholdableColour;
    QVERIFY2(shade > 0, "no shading north of 27.0583 N");
    // Along 26.0 N, south of the limit, no pixel in the same span may have that colour.
    for (int x = projection.x(47.5); x < projection.x(55.0); ++x)
        QVERIFY((picture.pixel(x, projection.y(26.0)) | 0xFF000000u) != mappaint::UnholdableColour);
    editor.close();
    QTRY_VERIFY(!editor.isVisible());
    // The harness must be idle again before the map file is rewritten.
    QVERIFY(h.waitForEnd());

    // The map saved with the mark anyway (by another tool, or before).
    TMapContent withCity = held;
    // The added mark is 29.4 N, 48.0 E, north of the limit; it becomes the second entry of page 2.
    withCity.marks[2].append(TKoord{29.4, 48.0});
    QVERIFY(mapexample::saveMap(mapName, cyKuwait, withCity));
    shown.clear();
    editor.show();
    // Showing the editor again reloads the file. Exactly one error must appear, naming the map,
    // the page file and the line of the offending mark.
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(h.form.mapDocument().content, withCity);
    QVERIFY2(shown[0].startsWith(QStringLiteral("Error: The map \"Gulf.ku\" holds what the device cannot hold:\r\n"
                                                "Gulf_Map_2.dat, line 2: coast-line mark at 29.4000 N, 48.0000 E; the "
                                                "northmost latitude page 2 can hold is 27.0583 N.")),
             qPrintable(shown[0]));
    // Crossed out where it lies.
    const TMapProjection now = editor.canvas().view.projection();
    const QImage marked = editor.picture();
    int crossed = 0;
    // Walks the diagonal through the mark, 17 pixels from -8 to +8. More than 8 of them, so more
    // than half, must have the fault colour.
    for (int dx = -8; dx <= 8; ++dx)
        crossed += (marked.pixel(now.x(48.0) + dx, now.y(29.4) + dx) | 0xFF000000u) == mappaint::FaultColour;
    QVERIFY2(crossed > 8, "the mark is not crossed out");
    editor.close();
    QTRY_VERIFY(!editor.isVisible());
    QVERIFY(h.waitForEnd());

    h.messages.clear();
    pageForms(h.form).createMap.BitBtn_ProgMap->click();
    QVERIFY(h.waitForEnd());
    // The 300 ms wait gives any late sentence time to show up before the test asserts that none
    // was sent.
    QTest::qWait(300);
    QCOMPARE(mapSentences(h.sentToDevice().mid(from)), QStringList{});
    QCOMPARE(h.messages.size(), 1);
    QVERIFY2(h.messages[0].startsWith(QStringLiteral("Error: \"Program Map\" sends nothing: the map \"Gulf.ku\"")),
             qPrintable(h.messages[0]));
    // The refusal leaves the button enabled, so the same page can program again once the file is
    // fixed.
    QVERIFY(pageForms(h.form).createMap.BitBtn_ProgMap->isEnabled());

    // Deleted again: the map programs and verifies.
    QVERIFY(mapexample::saveMap(mapName, cyKuwait, held));
    h.messages.clear();
    pageForms(h.form).createMap.BitBtn_ProgMap->click();
    QVERIFY(h.waitForEnd());
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: ") + MapTransferSequence::programmedMessage()});
    QVERIFY(!pageForms(h.form).createMap.Label_VerifyMap_OK->isHidden());
    QVERIFY(mapSentences(h.sentToDevice().mid(from))
                .contains(
                    QStringLiteral("PKVX,SET,MAP,5,%1,FFFFFF")
                        .arg(mapword::text(*mapword::encode(TKoord{25.0, 50.0}, region::pages(cyKuwait)[4], false)))));
}

void TestMapPty::programMapThenVerdict()
{
    SimHarness h;
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString mapName = QDir(data.path()).filePath(QStringLiteral("CapeTown.za"));
    QVERIFY(mapexample::writeRegionData(data.path(), cyAfrica));
    QVERIFY(mapexample::saveMap(mapName, cyAfrica, mapexample::small()));
    h.form.mapDocument().setDataFolder(data.path());
    QStringList asked;
    // Records the title of each file dialog and answers every one with the Cape Town map.
    h.prompts.fileRule = [&](const RecordingPrompts::Call &choice) {
        asked << choice.file.title;
        return mapName;
    };

    QVERIFY(h.connectAndRead());
    h.messages.clear();
    pageForms(h.form).createMap.BitBtn_ProgMap->click();
    // Exactly one "Map-Open" title means the button asked for the map file once, and before any
    // exchange ended.
    QCOMPARE(asked, QStringList{QStringLiteral("Map-Open")});
    QVERIFY(h.waitForEnd());

    const MainPageForms &ui = pageForms(h.form);
    QVERIFY(!ui.createMap.Label_VerifyMap_OK->isHidden());
    QVERIFY(ui.createMap.Label_VerifyMap_Fail->isHidden());
    QCOMPARE(ui.createMap.Label_VerifyMap_OK->text(), QStringLiteral("Korvex map verify: OK !"));
    // The device's map sums and the memo must hold the same six values: comma-joined in the first,
    // one per line in the second.
    QCOMPARE(MapMemory::sumsText(h.device.device().map().sums()), QStringLiteral("FFFF,0257,FFFF,4185,FFFF,FFFF"));
    QCOMPARE(ui.createMap.Memo_ChkSum_KRV->toPlainText(), QStringLiteral("FFFF\n0257\nFFFF\n4185\nFFFF\nFFFF"));
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: ") + MapTransferSequence::programmedMessage()});
    // This local list shadows the helper of the same name. It collects only SET,MAP and SET,REF
    // bodies, without PKVX,VEND,X, to match smallBodies().
    QStringList mapSentences;
    for (const QString &body : h.sentToDevice())
        if (body.startsWith(QLatin1String("PKVX,SET,MAP")) || body.startsWith(QLatin1String("PKVX,SET,REF")))
            mapSentences << body;
    QCOMPARE(mapSentences, mapexample::smallBodies());

    // Pictures are taken only when KORVEX_SCREENS is set; otherwise the test ends after the
    // verdict.
    const QString screens = qEnvironmentVariable("KORVEX_SCREENS");
    if (screens.isEmpty())
        return;
    // "Create Map" opens the page and verifies the current map once more.
    ui.admin.BitBtn_CreateMap->click();
    QVERIFY(h.waitForEnd());
    ui.createMap.GroupBox_Safe->show();
    QTest::qWait(200);
    // mkpath creates the folder and its parents if they are missing; it fails only if they cannot
    // be created.
    QVERIFY(QDir().mkpath(screens));
    QVERIFY(h.form.grab().save(QDir(screens).filePath(QStringLiteral("create_map_verified.png"))));
    // The checksum labels and memos are shown for the second picture only, so the first shows the
    // page as it stands.
    ui.createMap.Label_ChkSum_HDD->show();
    ui.createMap.Memo_ChkSum_HDD->show();
    ui.createMap.Label_ChkSum_KRV->show();
    ui.createMap.Memo_ChkSum_KRV->show();
    QTest::qWait(200);
    QVERIFY(h.form.grab().save(QDir(screens).filePath(QStringLiteral("create_map_verified_memos.png"))));
}

KORVEX_TEST_MAIN(tst_map_pty, TestMapPty)
#include "tst_map_pty.moc"
