// "Program Map" end to end: the main window, the serial port on a real
// pseudo-terminal and the simulated device, with the map files in a folder
// of their own.
//
// With KORVEX_SCREENS set to a folder, the Create Map page is saved there
// as a picture after the verdict (with the map data summary shown).

#include "SimHarness.h"

#include "../maptransfer/MapExamples.h"

#include "exchange/MapTransferSequence.h"
#include "map/CreateMapPage.h"
#include "map/MapDocument.h"
#include "map/MapProgramming.h"
#include "sim/MapMemory.h"

#include <QDir>

class TestMapPty : public QObject
{
    Q_OBJECT

private slots:
    void programMapThenVerdict();
};

void TestMapPty::programMapThenVerdict()
{
    SimHarness h;
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString mapName = QDir(data.path()).filePath(QStringLiteral("CapeTown.za"));
    QVERIFY(mapexample::writeRegionData(data.path(), cyAfrica));
    QVERIFY(mapexample::saveMap(mapName, cyAfrica, mapexample::small()));
    h.form.mapDocument().setDataFolder(data.path());
    MapProgramming &programming = h.form.createMapPage().programming();
    QStringList asked;
    programming.chooseMapFile = [&](const QString &title) {
        asked << title;
        return mapName;
    };

    QVERIFY(h.connectAndRead());
    h.messages.clear();
    h.form.ui->BitBtn_ProgMap->click();
    QCOMPARE(asked, QStringList{QStringLiteral("Map-Open")});
    QVERIFY(h.waitForEnd());

    Ui::TFormMain &ui = *h.form.ui;
    QVERIFY(!ui.Label_VerifyMap_OK->isHidden());
    QVERIFY(ui.Label_VerifyMap_Fail->isHidden());
    QCOMPARE(ui.Label_VerifyMap_OK->text(), QStringLiteral("Korvex map verify: OK !"));
    QCOMPARE(MapMemory::sumsText(h.device.device().map().sums()), QStringLiteral("FFFF,0257,FFFF,4185,FFFF,FFFF"));
    QCOMPARE(ui.Memo_ChkSum_KRV->toPlainText(), QStringLiteral("FFFF\n0257\nFFFF\n4185\nFFFF\nFFFF"));
    QCOMPARE(h.messages, QStringList{QStringLiteral("Information: ") + MapTransferSequence::programmedMessage()});
    QStringList mapSentences;
    for (const QString &body : h.sentToDevice())
        if (body.startsWith(QLatin1String("PKVX,SET,MAP")) || body.startsWith(QLatin1String("PKVX,SET,REF")))
            mapSentences << body;
    QCOMPARE(mapSentences, mapexample::smallBodies());

    const QString screens = qEnvironmentVariable("KORVEX_SCREENS");
    if (screens.isEmpty())
        return;
    // "Create Map" opens the page and verifies the current map once more.
    ui.BitBtn_CreateMap->click();
    QVERIFY(h.waitForEnd());
    ui.GroupBox_Safe->show();
    QTest::qWait(200);
    QVERIFY(QDir().mkpath(screens));
    QVERIFY(h.form.grab().save(QDir(screens).filePath(QStringLiteral("create_map_verified.png"))));
    ui.Label_ChkSum_HDD->show();
    ui.Memo_ChkSum_HDD->show();
    ui.Label_ChkSum_KRV->show();
    ui.Memo_ChkSum_KRV->show();
    QTest::qWait(200);
    QVERIFY(h.form.grab().save(QDir(screens).filePath(QStringLiteral("create_map_verified_memos.png"))));
}

QTEST_MAIN(TestMapPty)
#include "tst_map_pty.moc"
