// The main window and the map window together: "Edit Map-Data  (HDD)" opens
// the editor, the zone widths go both ways with RadiusChangedInMap, the
// access level decides "Color", the vessel's fields go into the track
// export, and the map's name comes back when the editor closes.

#include "main/MainWindowFixture.h"
#include "support/TestCase.h"

#include "MapWindowFixture.h"

#include "main/MapEditorLink.h"
#include "track/TrackFile.h"

#include "support/MainForms.h"

#include <QTimer>

namespace {

// Members are built in the order they are declared, so `main` and `document` exist before `map`
// and `link` are built from them in the initializer list; reordering the fields would hand them
// unbuilt objects.
struct LinkFixture
{
    LinkFixture() : map(main.form->regionChoice(), document), link(*main.form, map)
    {
        // The data folder holds the region file and the island coast line that the document reads
        // for the Singapore region.
        data = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        writeAll(QDir(data).filePath(QStringLiteral("Singapore.sg")), singapore::regionFile());
        writeAll(QDir(data).filePath(QStringLiteral("Singapore_CoastLine.dat")), singapore::islandCoastLine());
        main.form->regionChoice().setCountry(cySingapore);
        document.setDataFolder(data);
        map.presetDialogs(cySingapore, data);
        map.setPrompts(mapPrompts);
        // Every question the map window asks is answered No, and its notes are kept in
        // `mapPrompts.messages`.
        mapPrompts.answerRule = [](const RecordingPrompts::Call &) { return Prompts::No; };
        document.setMapName(QDir(dir.path()).filePath(QStringLiteral("Trip.sg")), true);
    }

    // Presses "Edit Map-Data  (HDD)"; `inside` runs once the editor has
    // loaded its map, then the editor closes.
    void edit(const std::function<void()> &inside)
    {
        // Both timers are queued before the click, so they run while the click is still being
        // handled; the nesting puts `inside` one event-loop turn after the first, and the tests
        // read their results only after `edit` returns.
        QTimer::singleShot(0, &map, [this, inside] {
            QTimer::singleShot(0, &map, [this, inside] {
                // Kept so the test can check, once the window has closed, that it was visible
                // while open.
                shownWhileOpen = map.isVisible();
                inside();
                map.close();
            });
        });
        pageForms(*main.form).createMap.BitBtn_EditMap->click();
    }

    QTemporaryDir dir;
    QString data;
    MainWindowFixture main;
    MapDocument document;
    RecordingPrompts mapPrompts;
    TForm_Map map;
    MapEditorLink link;
    // An alias of the prompts' list, so the tests read the map window's notes directly.
    QStringList &messages = mapPrompts.messages;
    bool shownWhileOpen = false;
};

} // namespace

class TestMapEditorLink : public QObject
{
    Q_OBJECT

private slots:
    void editButtonOpensTheEditorAndTakesBackTheMapName()
    {
        LinkFixture f;
        // ORing in 0xFF000000 ignores the alpha byte, so only the colour is compared: aqua, the
        // water fill, at that pixel.
        f.edit([&f] { QCOMPARE(f.map.picture().pixel(100, 100) | 0xFF000000u, 0xFF00FFFFu); });
        QVERIFY(f.shownWhileOpen);
        QVERIFY(!f.map.isVisible());
        QCOMPARE(pageForms(*f.main.form).createMap.Panel_MapName->text(), QStringLiteral("Trip.sg"));
        QVERIFY(f.messages.isEmpty()); // nothing changed: no note
    }

    void zoneWidthsGoBothWays()
    {
        LinkFixture f;
        pageForms(*f.main.form).parameters.Edit_GeoRadius->setText(QStringLiteral("10"));
        pageForms(*f.main.form).parameters.Edit_ProxRadius->setText(QStringLiteral("1.5"));
        f.main.form->setRadiusChangedInMap(true); // left from before: the activation clears it
        f.edit([&f] {
            QCOMPARE(f.map.ui->Edit_GeoCir->text(), QStringLiteral("10"));
            QCOMPARE(f.map.ui->Edit_Rad_Map->text(), QStringLiteral("1.5"));
            QVERIFY(!f.main.form->radiusChangedInMap());
            f.map.ui->Edit_GeoCir->setText(QStringLiteral("12"));
        });
        QCOMPARE(pageForms(*f.main.form).parameters.Edit_GeoRadius->text(), QStringLiteral("12"));
        QCOMPARE(pageForms(*f.main.form).parameters.Edit_ProxRadius->text(), QStringLiteral("1.5"));
        QVERIFY(f.main.form->radiusChangedInMap());
        // The main window asks about it when its Administrator page shows.
        f.main.answer = QMessageBox::No;
        // Showing the Administrator page asks one question; even when it is answered No, the flag
        // is cleared.
        f.main.form->TabSheet_AdminShow();
        QCOMPARE(f.main.questions.size(), 1);
        QVERIFY(!f.main.form->radiusChangedInMap());
    }

    void colourOfferedByTheAccessLevel()
    {
        LinkFixture f;
        f.main.form->access().setAdminMode(false);
        f.edit([&f] { QVERIFY(f.map.ui->CheckBox_Colour->isHidden()); });
        f.main.form->access().setAdminMode(true);
        f.edit([&f] { QVERIFY(!f.map.ui->CheckBox_Colour->isHidden()); });
    }

    void trackExportTakesTheVesselFromTheMainWindow()
    {
        LinkFixture f;
        TTrackData p;
        p.Year = 2024;
        p.Month = 1;
        p.Day = 2;
        p.Position = TKoord{1.0, 101.0};
        // The track file sits beside Trip.sg under the map's name, and the export writes
        // Trip_Track.kml next to it.
        QVERIFY(!trackfile::write(QDir(f.dir.path()).filePath(QStringLiteral("Trip_Track.dat")), {p}));
        const MainPageForms &ui = pageForms(*f.main.form);
        ui.statics.Edit_ID_MMSI->setText(QStringLiteral("970123456"));
        // With the ship's name empty, the exported name shows "SART" and the MMSI, as checked
        // below.
        ui.statics.Edit_ShipsName->setText(QString());
        ui.statics.ComboBox_Type->setCurrentIndex(3);
        ui.statics.Edit_Destination->setText(QStringLiteral("Harbour"));
        // The type is read back from the combo box, so the check does not depend on the wording of
        // its list.
        const QString type = ui.statics.ComboBox_Type->currentText();
        f.edit([&f] { f.map.ui->BitBtn_GoogleE->click(); });
        const QByteArray kml = readAll(QDir(f.dir.path()).filePath(QStringLiteral("Trip_Track.kml")));
        QVERIFY(kml.contains("<name> SART 970123456 </name>"));
        QVERIFY(kml.contains(("Ship Type: " + type + " <br>").toUtf8()));
        QVERIFY(kml.contains("Area: Harbour </p>"));
    }

    void anotherRegionClearsTheMapName()
    {
        LinkFixture f;
        // The editor is opened and closed with nothing done, only so that the map name comes back
        // to the main window.
        f.edit([] {});
        QCOMPARE(pageForms(*f.main.form).createMap.Panel_MapName->text(), QStringLiteral("Trip.sg"));
        // Choosing another region in the main window empties the map name shown there.
        f.main.form->regionChoice().setCountry(cyThailand);
        QVERIFY(pageForms(*f.main.form).createMap.Panel_MapName->text().isEmpty());
    }
};

KORVEX_TEST_MAIN(tst_map_editor_link, TestMapEditorLink)
#include "tst_MapEditorLink.moc"
