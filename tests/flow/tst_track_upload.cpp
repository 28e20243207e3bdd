/*
 * Checks how trackupload::fromLines turns one line of a track text file into TRACK commands and
 * matching LONG lines. Each data row gives the input line, the commands expected and how many such
 * lines come out. The rows show that parts are trimmed, empty parts are skipped, and a quoted
 * comma does not split a part.
 */
#include "exchange/CommandList.h"
#include "support/TestCase.h"

#include <QTest>

// "Track =>": the lines of a track text file turned into TRACK commands.
class TestTrackUpload : public QObject
{
    Q_OBJECT

private slots:
    void trackUploadLines_data();
    void trackUploadLines();
};

void TestTrackUpload::trackUploadLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("gldLines");
    // In these rows, nine parts give two commands and four LONG lines, seven parts give one
    // command and two lines, and eight parts give none.
    QTest::newRow("9 parts, two pairs") << "$PKVX,RES,TRACK,1,00AB12,00CD34,00EF56,001122*4F"
                                        << QStringList{"PKVX,SET,TRACK,1,0x00AB12,0x00CD34",
                                                       "PKVX,SET,TRACK,1,0x00EF56,0x001122"}
                                        << 4;
    QTest::newRow("7 parts with blanks") << "A, B, C, D, 11, 22, E" << QStringList{"PKVX,SET,TRACK,1,0x11,0x22"} << 2;
    QTest::newRow("8 parts, none") << "A,B,C,D,1,2,3,4" << QStringList{} << 0;
    QTest::newRow("empty parts not counted") << "A,,B,C,D,1,2,E" << QStringList{"PKVX,SET,TRACK,1,0x1,0x2"} << 2;
    // Split naively, this line would give nine parts and so a pair. Expecting none shows that
    // "B,C" is read as a single part, leaving eight.
    QTest::newRow("quoted comma not split") << "A,\"B,C\",D,E,1,2,F,G" << QStringList{} << 0;
}

void TestTrackUpload::trackUploadLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, commands);
    QFETCH(int, gldLines);
    const auto result = trackupload::fromLines({line});
    QCOMPARE(result.commands, commands);
    QCOMPARE(result.gldLines.size(), gldLines);
    // The first LONG line wraps part 4 of the first command, for example "    LONG( 0x00AB12);"
    // for the first row.
    if (gldLines > 0)
        QCOMPARE(result.gldLines.first(),
                 QStringLiteral("    LONG( ") + commands.first().section(',', 4, 4) + QStringLiteral(");"));
}

KORVEX_TEST_GUILESS_MAIN(tst_track_upload, TestTrackUpload)
#include "tst_track_upload.moc"
