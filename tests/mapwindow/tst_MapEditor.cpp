// The map the map window edits, without the window: whether it has unsaved
// edits after each kind of edit, undo, save and discard; what a load and a
// new region do to the history and the map file.

#include "maptransfer/MapExamples.h"
#include "support/TestCase.h"

#include "map/MapDocument.h"
#include "map/RegionChoice.h"
#include "support/FakeLine.h"
#include "support/FakeSequencerTimer.h"
#include "windows/MapEditor.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Cape.za chosen and loaded as the window loads it when it opens.
struct Fixture : mapexample::CapeFolder
{
    Fixture()
    {
        region.setCountry(cyAfrica);
        document.setMapName(path(QStringLiteral("Cape.za")), true);
        editor = std::make_unique<TMapEditor>(region, document);
        editor->shown();
        document.MapDrawn = true;
        const TMapLoading loaded = editor->load();
        QVERIFY2(loaded.stop.isEmpty() && loaded.listError.isEmpty() && loaded.faults.isEmpty(),
                 qPrintable(loaded.stop + loaded.listError + loaded.faults));
    }

    // A circle typed into the boxes, at 30° S and `lon` (page 0 from 15° E to 20° E).
    TManualOutcome addCircle(const QString &lon = QStringLiteral("16"))
    {
        return editor->addManual(TMapObject::Circle, TManualEntry{lon, QStringLiteral("-30"), {}, {}});
    }

    bool save(const QString &name) { return editor->save(editor->planSave(path(name)), true).ok; }

    RegionChoice region;
    std::unique_ptr<TMapEditor> editor;
};

} // namespace

class TestMapEditor : public QObject
{
    Q_OBJECT

private slots:
    void loadStartsAHistoryAndSetsTheExpectedReference();
    void loadThatStopsKeepsHistoryAndReference();
    void unsavedAfterEachStep_data();
    void unsavedAfterEachStep();
    void addManualThatFailsChangesNothing_data();
    void addManualThatFailsChangesNothing();
    void discardEditsRestoresTheFilesAndTheHistory();
    void regionChosen_data();
    void regionChosen();
    void contentReplacedEndsTheHistory_data();
    void contentReplacedEndsTheHistory();
};

void TestMapEditor::loadStartsAHistoryAndSetsTheExpectedReference()
{
    Fixture f;
    QCOMPARE(f.document.content, mapexample::small());
    QCOMPARE(f.region.expectedMapReference(), mapexample::africaReference());
    QVERIFY(f.addCircle().error.isEmpty());
    QVERIFY(f.editor->history().canUndo());
    QVERIFY(f.editor->load().stop.isEmpty());
    QVERIFY(!f.editor->history().canUndo());
    QCOMPARE(f.document.content, mapexample::small());
}

void TestMapEditor::loadThatStopsKeepsHistoryAndReference()
{
    Fixture f;
    QVERIFY(f.addCircle().error.isEmpty());
    f.region.setExpectedMapReference(QStringLiteral("before"));
    QVERIFY(QFile::remove(f.path(region::coastLineFileName(cyAfrica))));
    f.document.setDataFolder(f.dir.path()); // the region and coast line are read again
    const TMapLoading loaded = f.editor->load();
    QVERIFY2(loaded.stop.contains(region::coastLineFileName(cyAfrica)), qPrintable(loaded.stop));
    QVERIFY(f.editor->history().canUndo());
    QCOMPARE(f.region.expectedMapReference(), QStringLiteral("before"));
}

void TestMapEditor::unsavedAfterEachStep_data()
{
    // Steps: a = add a circle, s = save, u = undo, r = redo, c = an edit
    // with the mouse (a mark; the canvas reports it), n = a gesture the
    // canvas reports that changed nothing, d = discard.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("saved");   // MapSaved after the steps
    QTest::addColumn<bool>("changed"); // MapChange after the steps

    QTest::newRow("nothing yet") << "" << true << false;
    QTest::newRow("an added circle") << "a" << false << true;
    QTest::newRow("an edit with the mouse") << "c" << false << true;
    QTest::newRow("an edit with the mouse that changed nothing") << "n" << false << false;
    QTest::newRow("added and saved") << "as" << true << true;
    QTest::newRow("added and undone: back where it was loaded") << "au" << true << false;
    QTest::newRow("added twice, both undone") << "aauu" << true << false;
    QTest::newRow("undone and redone") << "aur" << false << true;
    QTest::newRow("saved, added, undone: back where it was saved") << "asau" << true << true;
    QTest::newRow("saved, undone past the save: back where it was loaded") << "aasuu" << false << false;
    QTest::newRow("saved, undone past the save, redone short of it") << "aasuur" << false << true;
    QTest::newRow("saved, undone past the save, redone to it") << "aasuurr" << true << true;
    QTest::newRow("nothing to undo") << "u" << true << false;
    QTest::newRow("discarded") << "aad" << true << false;
    QTest::newRow("saved, undone, discarded: the files hold the saved map") << "asud" << true << true;
}

void TestMapEditor::unsavedAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(bool, saved);
    QFETCH(bool, changed);

    Fixture f;
    int added = 0;
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'a':
            // Each circle a little further east, so that each is an edit.
            QVERIFY(f.addCircle(QString::number(16 + added++)).error.isEmpty());
            break;
        case 's':
            QVERIFY(f.save(QStringLiteral("Saved.za")));
            break;
        case 'u':
            f.editor->undo();
            break;
        case 'r':
            QVERIFY(f.editor->redo());
            break;
        case 'c':
            f.document.content.marks[0].append(TKoord{-34.0, 18.0});
            f.editor->changed();
            break;
        case 'n':
            f.editor->changed();
            break;
        case 'd':
            QCOMPARE(f.editor->discardEdits(), QString());
            break;
        }
    }
    QCOMPARE(f.document.MapSaved, saved);
    QCOMPARE(f.document.MapChange, changed);
}

void TestMapEditor::addManualThatFailsChangesNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("boxes"); // lon, lat, lon, lat
    QTest::addColumn<QString>("error");     // a part of the error text

    QTest::newRow("a longitude that is no number")
        << int(TMapObject::Circle) << QStringList{"16 E", "-30", "", ""} << QStringLiteral("'16 E'");
    QTest::newRow("a mark off the earth")
        << int(TMapObject::Mark) << QStringList{"18", "-95", "", ""} << QStringLiteral("latitude -95");
    QTest::newRow("a region without extent")
        << int(TMapObject::Region) << QStringList{"21", "-30", "20", "-31"} << QStringLiteral("north-west corner");
}

void TestMapEditor::addManualThatFailsChangesNothing()
{
    QFETCH(int, kind);
    QFETCH(QStringList, boxes);
    QFETCH(QString, error);

    Fixture f;
    const TManualOutcome outcome =
        f.editor->addManual(TMapObject(kind), TManualEntry{boxes[0], boxes[1], boxes[2], boxes[3]});
    QVERIFY2(outcome.error.contains(error), qPrintable(outcome.error));
    QCOMPARE(f.document.content, mapexample::small());
    QVERIFY(f.document.MapSaved);
    QVERIFY(!f.document.MapChange);
    QVERIFY(!f.editor->history().canUndo());
}

void TestMapEditor::discardEditsRestoresTheFilesAndTheHistory()
{
    Fixture f;
    QVERIFY(f.addCircle().error.isEmpty());
    QVERIFY(f.document.content != mapexample::small());
    QCOMPARE(f.editor->history().undoText(), QStringLiteral("Add manual"));
    QCOMPARE(f.editor->discardEdits(), QString());
    QCOMPARE(f.document.content, mapexample::small());
    QVERIFY(!f.editor->history().canUndo());
    QVERIFY(!f.editor->undo());
}

void TestMapEditor::regionChosen_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<bool>("forgotten");
    QTest::newRow("the same region") << int(cyAfrica) << false;
    QTest::newRow("another region") << int(cySingapore) << true;
}

void TestMapEditor::regionChosen()
{
    QFETCH(int, country);
    QFETCH(bool, forgotten);

    Fixture f;
    QCOMPARE(f.editor->regionChosen(TCountry(country)), forgotten);
    QCOMPARE(f.document.mapFileChosen(), !forgotten);
    QCOMPARE(f.document.mapName(), forgotten ? QString() : f.path(QStringLiteral("Cape.za")));
    QCOMPARE(f.document.content, forgotten ? TMapContent{} : mapexample::small());
    // Chosen once, the same region again forgets nothing more.
    f.document.setMapName(f.path(QStringLiteral("Next.za")), true);
    QVERIFY(!f.editor->regionChosen(TCountry(country)));
    QVERIFY(f.document.mapFileChosen());
}

// Whatever replaces the map as a whole ends its history: undo never brings
// back the objects of the map or the region before (after another region,
// the file choice that follows was cancelled and the map stays empty).
void TestMapEditor::contentReplacedEndsTheHistory_data()
{
    QTest::addColumn<QString>("replaced");
    QTest::newRow("another region") << "region";
    QTest::newRow("the map loaded by Program or Verify Map") << "load";
}

void TestMapEditor::contentReplacedEndsTheHistory()
{
    QFETCH(QString, replaced);

    Fixture f;
    QVERIFY(f.addCircle().error.isEmpty());
    QVERIFY(f.save(QStringLiteral("Saved.za")));
    QVERIFY(f.addCircle(QStringLiteral("17")).error.isEmpty());
    QVERIFY(f.editor->history().canUndo());
    TMapContent expected;
    if (replaced == QLatin1String("region")) {
        QVERIFY(f.editor->regionChosen(cySingapore));
    } else {
        QCOMPARE(f.document.loadMap(), QString());
        expected = f.document.content;
        QVERIFY(expected != TMapContent{});
    }
    QVERIFY(!f.editor->history().canUndo());
    QVERIFY(!f.editor->history().canRedo());
    QVERIFY(!f.editor->undo());
    QCOMPARE(f.document.content, expected);
}

KORVEX_TEST_MAIN(tst_map_editor, TestMapEditor)
#include "tst_MapEditor.moc"
