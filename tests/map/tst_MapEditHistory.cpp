// Undo and redo of every kind of map edit restore the lists exactly; one
// step per edit, whatever it stored; the clean state follows "Save Map" and
// loading a map clears the history.

#include "map/CoastBand.h"
#include "windows/MapEditHistory.h"
#include "map/MapEditing.h"
#include "domain/MapLimits.h"
#include "support/TestCase.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

TMapPages norway()
{
    return TMapPages{cyNorway, region::pages(cyNorway)};
}

// A point `north` and `east` degrees from the south-west corner of what
// `page` of Norway can hold.
TKoord in(int page, double north, double east)
{
    const maplimits::THoldableArea area = maplimits::holdableArea(norway().pages, page);
    return TKoord{area.South + north, area.West + east};
}

TGeoMap rect(const TKoord &nw, const TKoord &se)
{
    return geoRect(nw.Lat, nw.Lon, se.Lon, se.Lat);
}

// A map with a few objects on every page, so that undo has something to
// keep as it was.
TMapContent startingMap()
{
    TMapContent c;
    for (int page = 0; page < MapPageCount; ++page) {
        mapedit::addMark(c, norway(), in(page, 0.5, 0.5));
        mapedit::addCircle(c, norway(), in(page, 0.6, 0.6));
        mapedit::storeRegion(c, norway(), rect(in(page, 0.9, 0.7), in(page, 0.7, 0.9)));
    }
    return c;
}

struct TEditCase
{
    const char *name;
    std::function<void(TMapContent &)> edit;
};

const std::vector<TEditCase> &editCases()
{
    static const std::vector<TEditCase> cases{
        {"Coast-line mark", [](TMapContent &c) { mapedit::addMark(c, norway(), in(1, 1.0, 1.0)); }},
        {"Geofence circle", [](TMapContent &c) { mapedit::addCircle(c, norway(), in(2, 1.0, 1.0)); }},
        {"Geofence region",
         [](TMapContent &c) {
             // Across the edge of pages 0 and 1: two pieces, one step.
             const maplimits::THoldableArea p1 = maplimits::holdableArea(norway().pages, 1);
             const TRegionOutcome o = mapedit::storeRegion(
                 c, norway(), rect(TKoord{p1.South + 1.0, p1.West - 0.5}, TKoord{p1.South + 0.5, p1.West + 0.5}));
             QCOMPARE(o.storedPages.size(), 2);
         }},
        {"Delete",
         [](TMapContent &c) {
             mapedit::deleteInside(c, TMapObject::Mark, rect(TKoord{90, -180}, TKoord{-90, 180}));
         }},
        {"Add manual",
         [](TMapContent &c) {
             const TKoord p = in(0, 1.2, 1.2);
             const TManualOutcome o = mapedit::addManual(
                 c, norway(), TMapObject::Circle,
                 TManualEntry{QString::number(p.Lon, 'f', 4), QString::number(p.Lat, 'f', 4), {}, {}});
             QVERIFY(o.error.isEmpty());
         }},
        {"Coast band",
         [](TMapContent &c) {
             TSegment shore;
             for (int i = 0; i <= 20; ++i)
                 shore.Curve.append(in(0, 1.5 + i * 0.025, 1.5));
             const TCoastBandPlan plan =
                 coastband::plan({shore}, rect(TKoord{90, -180}, TKoord{-90, 180}), 3.0, c, norway());
             QVERIFY(plan.marks.size() > 1);
             coastband::apply(c, plan);
         }},
    };
    return cases;
}

} // namespace

class TestMapEditHistory : public QObject
{
    Q_OBJECT

private slots:
    void undoRedoRestoreExactly_data();
    void undoRedoRestoreExactly();
    void stepsInOrderAndTheCleanState();
    void anEditThatChangesNothingIsNoStep();
    void loadingClearsTheHistory();
};

void TestMapEditHistory::undoRedoRestoreExactly_data()
{
    QTest::addColumn<int>("kind");
    for (std::size_t i = 0; i < editCases().size(); ++i)
        QTest::newRow(editCases()[i].name) << int(i);
}

void TestMapEditHistory::undoRedoRestoreExactly()
{
    QFETCH(int, kind);
    const TEditCase &edit = editCases()[std::size_t(kind)];
    TMapContent content = startingMap();
    TMapEditHistory history(content);
    QSignalSpy restored(&history, &TMapEditHistory::contentRestored);

    const TMapContent before = content;
    QVERIFY(history.edit(QString::fromLatin1(edit.name), edit.edit));
    if (QTest::currentTestFailed())
        return;
    const TMapContent after = content;
    QVERIFY(after != before);
    QCOMPARE(history.undoText(), QString::fromLatin1(edit.name));
    QCOMPARE(history.stack().count(), 1);
    QCOMPARE(restored.count(), 0); // recording leaves the content as the edit made it

    history.undo();
    QVERIFY(content == before);
    QVERIFY(!history.canUndo() && history.canRedo());
    history.redo();
    QVERIFY(content == after);
    history.undo();
    history.redo();
    QVERIFY(content == after);
    QCOMPARE(restored.count(), 4);
}

// Three edits undone one by one, the last redone; the clean state is where
// the map was saved.
void TestMapEditHistory::stepsInOrderAndTheCleanState()
{
    TMapContent content = startingMap();
    TMapEditHistory history(content);
    QVERIFY(history.isClean());
    std::vector<TMapContent> states{content};
    for (const TEditCase &edit : {editCases()[0], editCases()[1], editCases()[3]}) {
        QVERIFY(history.edit(QString::fromLatin1(edit.name), edit.edit));
        states.push_back(content);
        if (states.size() == 3)
            history.setClean(); // "Save Map" after the second edit
    }
    QVERIFY(!history.isClean());
    history.undo();
    QVERIFY(content == states[2]);
    QVERIFY(history.isClean());
    history.undo();
    QVERIFY(content == states[1]);
    QVERIFY(!history.isClean());
    history.undo();
    QVERIFY(content == states[0]);
    QVERIFY(!history.canUndo());
    history.redo();
    QVERIFY(content == states[1]);

    // A new edit after an undo drops the steps that were undone.
    QVERIFY(history.edit(QStringLiteral("Coast-line mark"), editCases()[0].edit));
    QVERIFY(!history.canRedo());
    QCOMPARE(history.stack().count(), 2);
}

// A mark the device cannot hold, or one on a full page, stores nothing and
// leaves no step to undo.
void TestMapEditHistory::anEditThatChangesNothingIsNoStep()
{
    TMapContent content;
    TMapEditHistory history(content);
    const TMapPages kuwait{cyKuwait, region::pages(cyKuwait)};
    QVERIFY(!history.edit(QStringLiteral("Coast-line mark"), [&](TMapContent &c) {
        QVERIFY(!mapedit::addMark(c, kuwait, TKoord{29.4, 48.0}).error.isEmpty());
    }));
    QVERIFY(!history.canUndo());
    QVERIFY(history.isClean());
}

void TestMapEditHistory::loadingClearsTheHistory()
{
    TMapContent content = startingMap();
    TMapEditHistory history(content);
    QSignalSpy state(&history, &TMapEditHistory::stateChanged);
    QVERIFY(history.edit(QStringLiteral("Coast-line mark"), editCases()[0].edit));
    QVERIFY(history.edit(QStringLiteral("Geofence circle"), editCases()[1].edit));
    history.undo();
    content = TMapContent{}; // what a loaded map file holds
    history.clear();
    QVERIFY(!history.canUndo() && !history.canRedo());
    QVERIFY(history.isClean());
    QVERIFY(state.count() > 0);
    QVERIFY(content == TMapContent{});
}

KORVEX_TEST_GUILESS_MAIN(tst_map_edit_history, TestMapEditHistory)
#include "tst_MapEditHistory.moc"
