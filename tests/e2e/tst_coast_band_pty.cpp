// A coast band along the Norwegian coast end to end: drawn and accepted in
// the map window, saved, programmed into the simulated device over a
// pseudo-terminal, verified, and the device's map memory compared byte for
// byte with the words the tool built from the map.
//
// With KORVEX_SCREENS set to a folder, the map window with the band on
// preview is saved there as a picture.

#include "SimHarness.h"
#include "support/TestCase.h"

#include "../maptransfer/MapExamples.h"

#include "exchange/MapTransferSequence.h"
#include "map/CoastBand.h"
#include "windows/MapCanvas.h"
#include "map/MapDocument.h"
#include "domain/MapWord.h"
#include "windows/Unit_Map.h"
#include "sim/MapMemory.h"

#include "ui_Unit_Map.h"

#include <QDir>

class TestCoastBandPty : public QObject
{
    Q_OBJECT

private slots:
    void norwegianCoastBandProgramsAndVerifies();
};

namespace {

// Places along the Norwegian coast from Kristiansand to Kirkenes
// (latitude, longitude in degrees), in order along the shore.
const QList<TKoord> &norwegianCoast()
{
    static const QList<TKoord> places{
        {58.146, 7.996},  // Kristiansand
        {58.027, 7.455},  // Mandal
        {57.982, 7.048},  // Lindesnes
        {58.093, 6.800},  // Farsund
        {58.296, 6.661},  // Flekkefjord
        {58.451, 5.999},  // Egersund
        {58.660, 5.556},  // Obrestad
        {58.940, 5.585},  // Tananger
        {59.150, 5.257},  // Skudeneshavn
        {59.413, 5.268},  // Haugesund
        {59.787, 5.143},  // Bømlo
        {60.130, 5.020},  // Marstein
        {60.396, 5.108},  // Sotra
        {60.782, 4.714},  // Fedje
        {61.039, 4.780},  // Utvær
        {61.600, 5.032},  // Florø
        {62.184, 5.117},  // Stad
        {62.472, 6.149},  // Ålesund
        {62.907, 6.905},  // Bud
        {63.111, 7.728},  // Kristiansund
        {63.463, 8.022},  // Smøla
        {63.785, 8.854},  // Froan
        {64.174, 9.407},  // Halten
        {64.862, 11.238}, // Rørvik
        {65.472, 12.213}, // Brønnøysund
        {66.021, 12.633}, // Sandnessjøen
        {66.763, 13.047}, // Ørnes
        {67.283, 14.405}, // Bodø
        {68.234, 14.568}, // Svolvær
        {68.800, 15.420}, // Sortland
        {69.313, 16.119}, // Andenes
        {69.649, 18.956}, // Tromsø
        {70.071, 20.101}, // Skjervøy
        {70.663, 23.682}, // Hammerfest
        {70.982, 25.970}, // Honningsvåg
        {70.370, 31.107}, // Vardø
        {69.727, 30.046}, // Kirkenes
    };
    return places;
}

// Utsira, an islet off Haugesund too small for a step: one mark.
const QList<TKoord> &utsira()
{
    static const QList<TKoord> ring{
        {59.295, 4.870}, {59.295, 4.900}, {59.315, 4.900}, {59.315, 4.870}, {59.295, 4.870}};
    return ring;
}

QByteArray coastLineText(const QList<QList<TKoord>> &segments)
{
    QByteArray text;
    for (const QList<TKoord> &segment : segments) {
        text += ">\r\n";
        for (const TKoord &p : segment)
            text += QByteArray::number(p.Lon, 'f', 4) + '\t' + QByteArray::number(p.Lat, 'f', 4) + "\r\n";
    }
    return text;
}

QByteArray bytesOf(const QList<quint32> &words)
{
    QByteArray bytes;
    for (const quint32 w : words) {
        bytes.append(char((w >> 16) & 0xFF));
        bytes.append(char((w >> 8) & 0xFF));
        bytes.append(char(w & 0xFF));
    }
    return bytes;
}

} // namespace

void TestCoastBandPty::norwegianCoastBandProgramsAndVerifies()
{
    SimHarness h;
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QDir dir(data.path());
    QVERIFY(writeAll(dir.filePath(region::regionMapFileName(cyNorway)),
                     mapexample::regionFileLines(cyNorway).join("\r\n") + "\r\n"));
    QVERIFY(writeAll(dir.filePath(region::coastLineFileName(cyNorway)), coastLineText({norwegianCoast(), utsira()})));
    const QString mapName = dir.filePath(QStringLiteral("Westcoast.no"));
    QVERIFY(mapexample::saveMap(mapName, cyNorway, TMapContent{}));
    MapDocument &document = h.form.mapDocument();
    document.setDataFolder(data.path());
    h.form.regionChoice().setCountry(cyNorway);
    QVERIFY(h.connectAndRead());
    h.prompts.fileRule = [&](const RecordingPrompts::Call &) { return mapName; };

    RecordingPrompts editorPrompts;
    TForm_Map editor(h.form.regionChoice(), document);
    editor.presetDialogs(cyNorway, data.path());
    editor.setPrompts(editorPrompts);
    editorPrompts.fileRule = [&](const RecordingPrompts::Call &) { return mapName; };
    editorPrompts.answerRule = [](const RecordingPrompts::Call &) { return Prompts::Yes; };
    editor.show();
    QTRY_VERIFY(document.GeoListsLoaded);
    QCOMPARE(editorPrompts.messages, QStringList{});

    // A band from Lindesnes to Bodø, 57.5° N to 67.5° N and 4° E to 15° E:
    // the shore of pages 0 and 1 and the islet.
    editor.ui->RadioButton_Map->click();
    editor.ui->SpeedButton_CoastBand->click();
    MapCanvas &canvas = editor.canvas();
    const TMapProjection projection = canvas.view.projection();
    const QPoint from(projection.x(4.0), projection.y(67.5));
    const QPoint to(projection.x(15.0), projection.y(57.5));
    canvas.press(from, Qt::LeftButton);
    canvas.move(to);
    canvas.release(to, Qt::LeftButton);
    QVERIFY(canvas.bandPlan());
    const TCoastBandPlan plan = *canvas.bandPlan();
    QCOMPARE(document.content, TMapContent{});
    QCOMPARE(plan.stretches, 2);
    QVERIFY2(plan.added[0] > 100 && plan.added[1] > 20, qPrintable(editor.ui->Label_BandSummary->text()));
    QCOMPARE(plan.added[2], 0);
    const int onUtsira = static_cast<int>(std::count_if(plan.marks.begin(), plan.marks.end(), [](const TBandMark &m) {
        return m.position.Lat > 59.29 && m.position.Lat < 59.32 && m.position.Lon > 4.86 && m.position.Lon < 4.91;
    }));
    QCOMPARE(onUtsira, 1);

    const QString screens = qEnvironmentVariable("KORVEX_SCREENS");
    if (!screens.isEmpty()) {
        QTest::qWait(200);
        QVERIFY(QDir().mkpath(screens));
        QVERIFY(editor.grab().save(QDir(screens).filePath(QStringLiteral("coast_band_preview.png"))));
    }

    editor.ui->BitBtn_BandAccept->click();
    QCOMPARE(document.content.marks[0].size() + document.content.marks[1].size(), plan.marks.size());
    QVERIFY(editor.BitBtn_SaveClick());
    QCOMPARE(editorPrompts.messages, QStringList{QStringLiteral("Information: Map saved!")});
    const TMapContent accepted = document.content;
    editor.close();
    QTRY_VERIFY(!editor.isVisible());
    QVERIFY(h.waitForEnd());

    // "Program Map", which verifies after writing, then "Verify Map".
    h.messages.clear();
    pageForms(h.form).createMap.BitBtn_ProgMap->click();
    QVERIFY(h.waitForEnd(120000));
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: ") + MapTransferSequence::programmedMessage()});
    QVERIFY(!pageForms(h.form).createMap.Label_VerifyMap_OK->isHidden());
    pageForms(h.form).createMap.Label_VerifyMap_OK->hide();
    pageForms(h.form).createMap.BitBtn_VerifyMap->click();
    QVERIFY(h.waitForEnd());
    QVERIFY(!pageForms(h.form).createMap.Label_VerifyMap_OK->isHidden());
    QVERIFY(pageForms(h.form).createMap.Label_VerifyMap_Fail->isHidden());

    // "Program Map" sends the map as its files hold it: the accepted marks,
    // each put on the files' grid of 1/120 degree.
    const TMapContent programmed = document.content;
    for (int page = 0; page < MapPageCount; ++page) {
        const auto p = static_cast<std::size_t>(page);
        QCOMPARE(programmed.marks[p].size(), accepted.marks[p].size());
        for (qsizetype i = 0; i < accepted.marks[p].size(); ++i) {
            QVERIFY(std::abs(programmed.marks[p][i].Lat - accepted.marks[p][i].Lat) <= 0.5 / 120.0 + 1e-6);
            QVERIFY(std::abs(programmed.marks[p][i].Lon - accepted.marks[p][i].Lon) <= 0.5 / 120.0 + 1e-6);
        }
    }
    // The device holds exactly the words the tool built from that map.
    const std::optional<TMapWords> words = encodeMapWords(programmed, region::pages(cyNorway));
    QVERIFY(words);
    const MapMemory &memory = h.device.device().map();
    for (int page = 0; page < MapPageCount; ++page) {
        const auto p = static_cast<std::size_t>(page);
        QCOMPARE(bytesOf(memory.page(3 + page)), bytesOf(words->marks[p] + QList<quint32>{mapword::EndMarker}));
        QCOMPARE(bytesOf(memory.page(page)), bytesOf({mapword::EndMarker}));
    }
    // And each word lies within a word's step of its mark.
    const TMapReference pages = region::pages(cyNorway);
    for (int page = 0; page < 2; ++page) {
        const auto p = static_cast<std::size_t>(page);
        const TKoord sw = pages[2 * p];
        const QList<quint32> &held = memory.page(3 + page);
        for (qsizetype i = 0; i < accepted.marks[p].size(); ++i) {
            const double lat = sw.Lat + ((held[i] >> 12) & 0x7FF) / 120.0;
            const double lon = sw.Lon + (held[i] & 0xFFF) / 120.0;
            QVERIFY(std::abs(lat - accepted.marks[p][i].Lat) <= 1.0 / 120.0);
            QVERIFY(std::abs(lon - accepted.marks[p][i].Lon) <= 1.0 / 120.0);
        }
    }
}

KORVEX_TEST_MAIN(tst_coast_band_pty, TestCoastBandPty)
#include "tst_coast_band_pty.moc"
