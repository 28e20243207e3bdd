// The "Create Map" page of the main window against the simulated device on
// the virtual clock: its buttons, progress bars, verdict labels, checksum
// memos and map version fields.

#include "MapExamples.h"
#include "support/RecordingPrompts.h"
#include "support/SimRig.h"
#include "support/TestCase.h"

#include "exchange/MapTransferSequence.h"
#include "main/UnitMain.h"
#include "main/CreateMapPage.h"
#include "map/MapDocument.h"
#include "windows/MapProgramming.h"
#include "support/MainForms.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kExampleMemo = QStringLiteral("FFFF\n0257\nFFFF\n4185\nFFFF\nFFFF");

// Each test builds its own rig: a main window wired to the simulated device's session, recorded
// prompts instead of dialogs, and a temporary data folder that holds the map Cape.za once writeMap
// has run.
struct PageRig
{
    PageRig()
    {
        form.setPrompts(prompts);
        // Every file prompt answers with chosenFile, which stays empty until writeMap sets it, so
        // a test that clears it gets an empty choice back.
        prompts.fileRule = [this](const RecordingPrompts::Call &) { return chosenFile; };
        MapProgramming &programming = form.createMapPage().programming();
        // The editor is replaced by a counter, so the tests can tell whether an Edit Map-Data
        // click got through.
        programming.mapEditor = [this] { ++editorOpened; };
        form.mapDocument().setDataFolder(dir.path());
        // Only the path is set here; no file exists until writeMap writes one.
        mapName = QDir(dir.path()).filePath(QStringLiteral("Cape.za"));
        form.access().setAdminId(QStringLiteral("ADMIN01"));
    }

    bool writeMap(const TMapContent &content)
    {
        // chosenFile is set before writing, so a later file prompt picks this map; if the region
        // data cannot be written, the map is not saved and false comes back.
        chosenFile = mapName;
        return mapexample::writeRegionData(dir.path(), cyAfrica) && mapexample::saveMap(mapName, cyAfrica, content);
    }

    // Lets the run that a click started (or queued) end, and the window
    // show what it reported.
    bool runToEnd()
    {
        // The 20 ms let a queued run start before the wait for idle begins; the 600000 ms cap
        // makes a run that never ends return false instead of hanging.
        rig.run(20);
        const bool ended = rig.runUntilIdle(600000);
        // Queued slots run here, so labels, memos and messages show what the run reported before
        // the test reads them.
        QCoreApplication::processEvents();
        return ended;
    }

    void click(QAbstractButton *button)
    {
        button->click();
        // Slots queued by the click run before the caller checks any widget.
        QCoreApplication::processEvents();
    }

    // isHidden reflects the widget's own show or hide state, whether or not its window is on
    // screen.
    bool shown(const QWidget *w) const { return !w->isHidden(); }

    QList<int> progress() const
    {
        QList<int> values;
        // The values come back in page order, P0 first, for comparison with six-element lists.
        for (QProgressBar *bar :
             {ui().createMap.ProgressBar_P0, ui().createMap.ProgressBar_P1, ui().createMap.ProgressBar_P2,
              ui().createMap.ProgressBar_P3, ui().createMap.ProgressBar_P4, ui().createMap.ProgressBar_P5})
            values << bar->value();
        return values;
    }

    MainPageForms ui() const { return pageForms(form); }

    SimRig rig;
    MapDocument map;
    RecordingPrompts prompts;
    // form is declared after rig and map because members are built in declaration order and its
    // initializer uses both.
    TFormMain form{rig.session, map};
    QTemporaryDir dir;
    QString mapName;
    QString chosenFile;
    QStringList &messages = prompts.messages;
    int editorOpened = 0;
};

} // namespace

class TestCreateMapPage : public QObject
{
    Q_OBJECT

private slots:
    void programMap();
    void verifyMap_data();
    void verifyMap();
    void createMapShowsTheCurrentMap();
    void editMapOpensTheEditor();
    void missingRegionData();
    void mapButtonsLockedWhileAMapRunRuns();
    void refusedMapLeavesTheButtonsUsable();
};

// "Program Map", "Edit Map-Data" and "Verify Map" are disabled from the
// press until the run (and its verification) has ended; clicks on them in
// between do nothing.
void TestCreateMapPage::mapButtonsLockedWhileAMapRunRuns()
{
    PageRig p;
    QVERIFY(p.rig.connectAndRead());
    QVERIFY(p.writeMap(mapexample::small()));
    const QList<QPushButton *> buttons{p.ui().createMap.BitBtn_ProgMap, p.ui().createMap.BitBtn_EditMap,
                                       p.ui().createMap.BitBtn_VerifyMap};
    // Sentences received before the click are skipped, so the counts below see only this run.
    const qsizetype from = p.rig.received().size();
    p.click(p.ui().createMap.BitBtn_ProgMap);
    // The buttons are disabled at the click itself, before the virtual clock has moved.
    for (QPushButton *b : buttons)
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    p.rig.run(100);
    for (QPushButton *b : buttons) {
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // Had the disabled Edit Map-Data button taken the click, editorOpened would be 1 on the
        // next check.
        p.click(b); // a disabled button takes no click
    }
    QCOMPARE(p.editorOpened, 0);
    QVERIFY(p.runToEnd());
    for (QPushButton *b : buttons)
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    // A single VEND,X shows that the extra Program Map click started no second run.
    QCOMPARE(p.rig.received(from).count(QStringLiteral("PKVX,VEND,X")), 1);
    QVERIFY(p.shown(p.ui().createMap.Label_VerifyMap_OK));

    p.click(p.ui().createMap.BitBtn_VerifyMap);
    // A verification on its own also locks Program Map.
    QVERIFY(!p.ui().createMap.BitBtn_ProgMap->isEnabled());
    QVERIFY(p.runToEnd());
    QVERIFY(p.ui().createMap.BitBtn_ProgMap->isEnabled());
    // No busy cursor is left once the run has ended.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// A map the device cannot hold: the refusal is told, nothing is sent, and
// the buttons stay usable for the next try.
void TestCreateMapPage::refusedMapLeavesTheButtonsUsable()
{
    PageRig p;
    QVERIFY(p.rig.connectAndRead());
    TMapContent outside = mapexample::small();
    outside.marks[0].append(TKoord{-24.0, 16.0}); // north of Africa's pages
    QVERIFY(p.writeMap(outside));
    const qsizetype from = p.rig.received().size();
    p.click(p.ui().createMap.BitBtn_ProgMap);
    p.rig.run(2000);
    // Nothing at all reaches the device within 2000 ms of the click.
    QCOMPARE(p.rig.received(from), QStringList{});
    QCOMPARE(p.messages.size(), 1);
    QVERIFY2(p.messages[0].startsWith(QStringLiteral("Error: \"Program Map\" sends nothing")),
             qPrintable(p.messages[0]));
    // The message names the page file and its line, the mark's position and page 0's northern
    // limit.
    QVERIFY(p.messages[0].contains(QStringLiteral("Cape_Map_0.dat, line 2: coast-line mark at 24.0000 S, 16.0000 E; "
                                                  "the northmost latitude page 0 can hold is 25.0000 S.")));
    for (QPushButton *b :
         {p.ui().createMap.BitBtn_ProgMap, p.ui().createMap.BitBtn_EditMap, p.ui().createMap.BitBtn_VerifyMap})
        QVERIFY(b->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TestCreateMapPage::programMap()
{
    PageRig p;
    QVERIFY(p.rig.connectAndRead());
    QVERIFY(p.writeMap(mapexample::small()));
    // P3 is set to 40 beforehand, so the check after the click shows that the click resets every
    // bar to 0.
    p.ui().createMap.ProgressBar_P3->setValue(40);
    p.click(p.ui().createMap.BitBtn_ProgMap);
    // Read right after the click, before any answer has come back.
    QCOMPARE(p.progress(), (QList<int>{0, 0, 0, 0, 0, 0}));
    QCOMPARE(p.ui().createMap.Panel_MapName->text(), QStringLiteral("Cape.za"));
    QVERIFY(p.runToEnd());

    QVERIFY(p.shown(p.ui().createMap.Label_VerifyMap_OK));
    QVERIFY(!p.shown(p.ui().createMap.Label_VerifyMap_Fail));
    QCOMPARE(p.ui().createMap.Label_VerifyMap_OK->text(), QStringLiteral("Korvex map verify: OK !"));
    QCOMPARE(p.ui().createMap.Label_VerifyMap_OK->accessibleName(), QStringLiteral("Korvex map verify: OK !"));
    QCOMPARE(p.ui().createMap.Memo_ChkSum_HDD->toPlainText(), kExampleMemo);
    QCOMPARE(p.ui().createMap.Memo_ChkSum_KRV->toPlainText(), kExampleMemo);
    QCOMPARE(p.ui().createMap.Edit_MapVer_HDD->text(), mapexample::smallSums);
    QCOMPARE(p.ui().createMap.Edit_MapVer_KRV->text(), mapexample::smallSums);
    QCOMPARE(p.ui().createMap.Edit_MapReference_HDD->text(), mapexample::africaReference());
    QCOMPARE(p.ui().createMap.Edit_MapReference_Dev->text(), mapexample::africaReference());
    // Every page reaches 100 once the run and its verification have ended.
    QCOMPARE(p.progress(), (QList<int>{100, 100, 100, 100, 100, 100}));
    // The only message is the information that the map was programmed; no error comes with it.
    QCOMPARE(p.messages, QStringList{QStringLiteral("Information: ") + MapTransferSequence::programmedMessage()});
    QVERIFY(p.ui().createMap.BitBtn_ProgMap->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TestCreateMapPage::verifyMap_data()
{
    // otherRegion changes the device's reference, otherMarks changes the PC's map, and same is
    // whether the OK label should show.
    QTest::addColumn<bool>("otherRegion");
    QTest::addColumn<bool>("otherMarks");
    QTest::addColumn<bool>("same");
    QTest::newRow("same map") << false << false << true;
    QTest::newRow("another region's map in the device") << true << false << false;
    QTest::newRow("other marks on the PC") << false << true << false;
}

void TestCreateMapPage::verifyMap()
{
    QFETCH(bool, otherRegion);
    QFETCH(bool, otherMarks);
    QFETCH(bool, same);

    PageRig p;
    QVERIFY(p.rig.connectAndRead());
    QVERIFY(p.writeMap(mapexample::small()));
    p.click(p.ui().createMap.BitBtn_ProgMap);
    QVERIFY(p.runToEnd());
    QVERIFY(p.shown(p.ui().createMap.Label_VerifyMap_OK));

    if (otherRegion)
        p.rig.device.liveConfig().mapReference = QString::fromLatin1(region::of(cyQatar).mapReference);
    TMapContent pc = mapexample::small();
    if (otherMarks) {
        // One extra mark on page 1, written to the same file, makes the PC's map differ from the
        // one the device holds.
        pc.marks[1].append(mapexample::at(1, 300, 200));
        QVERIFY(p.writeMap(pc));
    }
    // The messages are cleared so that the final check sees only what the verification reported.
    p.messages.clear();
    p.click(p.ui().createMap.BitBtn_VerifyMap);
    // The labels are hidden until the device has answered.
    QVERIFY(!p.shown(p.ui().createMap.Label_VerifyMap_OK));
    QVERIFY(!p.shown(p.ui().createMap.Label_VerifyMap_Fail));
    // The PC memo is filled at the click, before the device answers, from the checksums of pc over
    // Africa's pages.
    QCOMPARE(p.ui().createMap.Memo_ChkSum_HDD->toPlainText(),
             checksumMemoLines(lowChecksums(*CalcMap_CheckSum(pc, mapexample::africa()))).join(u'\n'));
    QVERIFY(p.runToEnd());

    QCOMPARE(p.shown(p.ui().createMap.Label_VerifyMap_OK), same);
    QCOMPARE(p.shown(p.ui().createMap.Label_VerifyMap_Fail), !same);
    if (!same)
        QCOMPARE(p.ui().createMap.Label_VerifyMap_Fail->accessibleName(), QStringLiteral("Korvex has different map !"));
    // A verification reports through the labels alone, both on a match and on a difference.
    QVERIFY(p.messages.isEmpty());
}

// "Create Map" opens the page and verifies the map chosen before; with none
// chosen it asks for one first.
void TestCreateMapPage::createMapShowsTheCurrentMap()
{
    PageRig p;
    QVERIFY(p.rig.connectAndRead());
    QVERIFY(p.writeMap(mapexample::small()));
    p.click(p.ui().createMap.BitBtn_ProgMap);
    QVERIFY(p.runToEnd());

    const qsizetype from = p.rig.received().size();
    p.chosenFile.clear(); // no dialog is needed
    // The admin page's Create Map button switches to the Create Map page and verifies the map
    // chosen before.
    p.click(p.ui().admin.BitBtn_CreateMap);
    QCOMPARE(p.ui().window.PageControl->currentWidget(), p.ui().createMapPage);
    QVERIFY(p.runToEnd());
    // Only the two queries are sent: the map is read back, not programmed again.
    QCOMPARE(p.rig.received(from), (QStringList{QStringLiteral("PKVX,GET,REF"), QStringLiteral("PKVX,GET,MCS")}));
    QVERIFY(p.shown(p.ui().createMap.Label_VerifyMap_OK));

    // A new window without a chosen map: cancelling the choice sends nothing.
    PageRig fresh;
    QVERIFY(fresh.rig.connectAndRead());
    const qsizetype before = fresh.rig.received().size();
    // With chosenFile empty, the file prompt comes back empty and the page takes that as a
    // cancelled choice.
    fresh.click(fresh.ui().admin.BitBtn_CreateMap);
    QVERIFY(fresh.runToEnd());
    QCOMPARE(fresh.rig.received().size(), before);
    QVERIFY(fresh.ui().createMap.Panel_MapName->text().isEmpty());
}

void TestCreateMapPage::editMapOpensTheEditor()
{
    PageRig p;
    // Without a connection or a map, the click still reaches the editor counter.
    p.click(p.ui().createMap.BitBtn_EditMap);
    QCOMPARE(p.editorOpened, 1);
    // Closing the map window verifies the map: without a connection only the
    // PC's checksums are shown, without a message.
    QVERIFY(p.writeMap(mapexample::small()));
    p.form.mapDocument().setMapName(p.mapName, true);
    // The page is told directly that the editor has closed, which starts the verification
    // described above.
    p.form.createMapPage().mapEditorClosed();
    QCoreApplication::processEvents();
    QCOMPARE(p.ui().createMap.Memo_ChkSum_HDD->toPlainText(), kExampleMemo);
    QCOMPARE(p.ui().createMap.Edit_MapVer_HDD->text(), mapexample::smallSums);
    QVERIFY(p.messages.isEmpty());
    // The session is left free, so a later run can start.
    QVERIFY(!p.rig.session.isBusy());
}

void TestCreateMapPage::missingRegionData()
{
    PageRig p;
    QVERIFY(p.rig.connectAndRead());
    QVERIFY(p.writeMap(mapexample::small()));
    // The region data file that writeRegionData wrote is removed, and the map file stays.
    QVERIFY(QFile::remove(QDir(p.dir.path()).filePath(QStringLiteral("Africa.za"))));
    const qsizetype from = p.rig.received().size();
    p.click(p.ui().createMap.BitBtn_ProgMap);
    QVERIFY(p.runToEnd());
    // The missing file stops the run before anything is sent.
    QCOMPARE(p.rig.received().size(), from);
    QCOMPARE(p.messages.size(), 1);
    QVERIFY2(p.messages.first().startsWith(QStringLiteral("Error: File \""))
                 && p.messages.first().contains(QStringLiteral("Africa.za\" is missing")),
             qPrintable(p.messages.first()));
    QVERIFY(p.ui().createMap.BitBtn_ProgMap->isEnabled());
}

KORVEX_TEST_MAIN(tst_create_map_page, TestCreateMapPage)
#include "tst_create_map_page.moc"
