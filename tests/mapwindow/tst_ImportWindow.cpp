// "Import…" in the map window, offscreen on the small test region
// (Singapore's three pages, 99° E to 120° E, 0° to 8° N): the file chosen is
// previewed, "Accept" adds what fits as one undo step, "Cancel" adds
// nothing, and an object outside the region is left out by name. With
// KORVEX_SCREENS set to a folder, the preview is saved there as a picture.

#include "MapWindowFixture.h"
#include "support/TestCase.h"

#include "windows/ImportDialog.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTimer>

namespace {

// A buoy in page 0, a beacon in page 1 and a point in the South Atlantic.
const QByteArray Points = R"gis({"type": "FeatureCollection", "features": [
{"type": "Feature", "properties": {"name": "Buoy"}, "geometry": {"type": "Point", "coordinates": [104.5, 1.5]}},
{"type": "Feature", "properties": {"name": "Beacon"}, "geometry": {"type": "Point", "coordinates": [113.25, 7.5]}},
{"type": "Feature", "properties": {"name": "Faraway"}, "geometry": {"type": "Point", "coordinates": [-30, -40]}}
]}
)gis";

// Answers the preview when it shows and its plan has arrived: presses the
// button `button` of the dialog and keeps the texts of its "Left out" list.
struct PreviewAnswer
{
    const char *button;
    QStringList leftOut;
    bool shown = false;

    void arm()
    {
        QTimer::singleShot(0, [this] { answer(); });
    }

    void answer()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<TImportDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            if (dialog->planning()) {
                QObject::connect(
                    dialog, &TImportDialog::planShown, dialog, [this] { answer(); }, Qt::SingleShotConnection);
                return;
            }
            shown = true;
            if (const QString screens = qEnvironmentVariable("KORVEX_SCREENS"); !screens.isEmpty()) {
                QDir().mkpath(screens);
                dialog->grab().save(QDir(screens).filePath(QStringLiteral("import_preview.png")));
            }
            for (QListWidget *list : dialog->findChildren<QListWidget *>())
                if (list->accessibleName().startsWith(QLatin1String("Left out")))
                    for (int i = 0; i < list->count(); ++i)
                        leftOut.append(list->item(i)->text());
            dialog->findChild<QAbstractButton *>(QLatin1String(button))->click();
            return;
        }
        arm(); // not shown yet
    }
};

// The window open, with `bytes` written to `name` as the file the open dialog chooses.
void chooseFile(MapWindowFixture &f, const QString &name, const QByteArray &bytes)
{
    f.open();
    const QString file = f.dir.filePath(name);
    QVERIFY(writeAll(file, bytes));
    f.openChoice = file;
}

} // namespace

class TestImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void buttonNamesItsCaption()
    {
        MapWindowFixture f;
        QCOMPARE(f.ui().BitBtn_Import->text(), QStringLiteral("Import…"));
        QCOMPARE(f.ui().BitBtn_Import->accessibleName(), QStringLiteral("Import…"));
    }

    void acceptAddsOneUndoStep()
    {
        MapWindowFixture f;
        chooseFile(f, QStringLiteral("points.geojson"), Points);
        const TMapContent before = f.document.content;

        PreviewAnswer preview{"BitBtn_Accept", {}};
        preview.arm();
        f.ui().BitBtn_Import->click();
        QVERIFY(preview.shown);
        QVERIFY2(preview.leftOut.join(u'\n').contains(QLatin1String("Faraway")),
                 qPrintable(preview.leftOut.join(u'\n')));

        // Points become coast-line marks (the dialog's first choice), one per page here.
        QCOMPARE(markCount(f.document.content), markCount(before) + 2);
        QCOMPARE(f.document.content.marks[0].size(), before.marks[0].size() + 1);
        QCOMPARE(f.document.content.marks[1].size(), before.marks[1].size() + 1);
        QVERIFY(f.document.MapChange);
        const TMapContent imported = f.document.content;

        QVERIFY(f.ui().BitBtn_Undo->isEnabled());
        f.ui().BitBtn_Undo->click();
        QVERIFY(f.document.content == before);
        QVERIFY(!f.ui().BitBtn_Undo->isEnabled());
        f.ui().BitBtn_Redo->click();
        QVERIFY(f.document.content == imported);
        f.close();
    }

    void cancelAddsNothing()
    {
        MapWindowFixture f;
        chooseFile(f, QStringLiteral("points.geojson"), Points);
        const TMapContent before = f.document.content;

        PreviewAnswer preview{"BitBtn_Cancel", {}};
        preview.arm();
        f.ui().BitBtn_Import->click();
        QVERIFY(preview.shown);
        QVERIFY(f.document.content == before);
        QVERIFY(!f.ui().BitBtn_Undo->isEnabled());
        f.close();
    }

    void unreadableFileAddsNothing()
    {
        MapWindowFixture f;
        chooseFile(f, QStringLiteral("broken.geojson"),
                   QByteArrayLiteral("{\"type\": \"FeatureCollection\", \"features\": ["));
        const TMapContent before = f.document.content;
        f.messages.clear();
        f.ui().BitBtn_Import->click();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages.first().startsWith(QLatin1String("Error: Cannot import")), qPrintable(f.messages.first()));
        QVERIFY2(f.messages.first().contains(QLatin1String("broken.geojson")), qPrintable(f.messages.first()));
        QVERIFY(f.document.content == before);
        QVERIFY(!f.ui().BitBtn_Undo->isEnabled());
        f.close();
    }
};

KORVEX_TEST_MAIN(tst_import_window, TestImportWindow)
#include "tst_ImportWindow.moc"
