#include "config/DataFolders.h"
#include "support/TestCase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The region data is found wherever the tool is started, and the user's
// files go where they can be written.
class TestDataFolders : public QObject
{
    Q_OBJECT

private slots:
    void firstFolderWithTheDataWins()
    {
        QTemporaryDir root;
        QDir r(root.path());
        for (const char *d : {"work", "home", "system", "prefix/bin", "prefix/share/korvex"})
            QVERIFY(r.mkpath(QLatin1String(d)));
        const auto touch = [&](const QString &file) {
            QFile f(r.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        const QStringList searched = datafolders::candidates(
            r.filePath("work"), {r.filePath("home"), r.filePath("system")}, r.filePath("prefix/bin"));
        QCOMPARE(searched, (QStringList{r.filePath("work"), r.filePath("home"), r.filePath("system"),
                                        r.filePath("prefix/share/korvex")}));
        // Nothing anywhere: the working folder, so that errors name it.
        QCOMPARE(datafolders::dataFolder(searched), r.filePath("work"));
        // Beside the installed program.
        touch("prefix/share/korvex/.complete");
        QCOMPARE(datafolders::dataFolder(searched), r.filePath("prefix/share/korvex"));
        // A standard folder comes before it, the working folder before all.
        touch("system/Africa.za");
        QCOMPARE(datafolders::dataFolder(searched), r.filePath("system"));
        touch("work/.complete");
        QCOMPARE(datafolders::dataFolder(searched), r.filePath("work"));
        // A missing file names every folder that was searched.
        const QString text = datafolders::searchedText(searched);
        for (const QString &folder : searched)
            QVERIFY2(text.contains(QDir::toNativeSeparators(folder)), qPrintable(text));
    }

    void userFilesGoWhereTheyCanBeWritten()
    {
        QTemporaryDir root;
        QDir r(root.path());
        QVERIFY(r.mkpath(QStringLiteral("work")));
        QVERIFY(r.mkpath(QStringLiteral("Documents")));
        QCOMPARE(datafolders::writableFolder(r.filePath("work"), r.filePath("Documents")), r.filePath("work"));
        // A working folder that cannot take files (here a plain file stands in
        // its place, which no user, root included, can write files into).
        {
            QFile plain(r.filePath("plain"));
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        QCOMPARE(datafolders::writableFolder(r.filePath("plain"), r.filePath("Documents")),
                 r.filePath("Documents/Korvex"));
        QVERIFY(QFileInfo(r.filePath("plain")).isFile());
        // A folder that does not exist is no place to write either.
        QCOMPARE(datafolders::writableFolder(r.filePath("missing"), r.filePath("Documents")),
                 r.filePath("Documents/Korvex"));
        QVERIFY(QFileInfo(r.filePath("Documents/Korvex")).isDir());
    }
};

KORVEX_TEST_GUILESS_MAIN(tst_data_folders, TestDataFolders)
#include "tst_data_folders.moc"
