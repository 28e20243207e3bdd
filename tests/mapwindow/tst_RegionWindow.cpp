// The region choice window and the region applied to the main window: the
// 37 choices, the logo (also after a disconnect, and when it is missing),
// the map dialogs' presets and the expected map reference.
//
// With KORVEX_SCREENS set to a folder, the choice window is saved there as
// region_window.png.

#include "main/MainWindowFixture.h"
#include "support/TestCase.h"

#include "main/RegionSetup.h"
#include "map/MapDocument.h"
#include "windows/MapFileDialogs.h"
#include "windows/UnitCountry.h"
#include "windows/Unit_Map.h"

#include "support/MainForms.h"

#include <QButtonGroup>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Builds the text from the region table's mapReference view by its pointer and its size, so the
// length comes from the view and not from a terminator.
QString referenceOf(TCountry c)
{
    return QString::fromLatin1(region::of(c).mapReference.data(), qsizetype(region::of(c).mapReference.size()));
}

// The main window with the region choice wired as the program does.
struct RegionFixture
{
    // Members are built in declaration order. dir, main, document, map and choice all come before
    // setup, so dir.path() and the main window's pages are ready when setup takes them. Moving
    // setup above them would hand it unbuilt objects.
    RegionFixture()
        : map(main.form->regionChoice(), document),
          choice(main.form->regionChoice()),
          setup(main.form->pages().statics, *main.session, main.form->regionChoice(), choice, map, dir.path())
    {
        setup.setPrompts(setupPrompts);
        // This stands in for running the choice window modally. It shows the window, then either
        // clicks the button whose id is the country number or rejects the window, so no one has to
        // click.
        setup.runChoice = [this](TForm_Country &window) {
            window.show();
            if (pick)
                window.buttons()->button(int(*pick))->click();
            else
                window.reject();
        };
        // Sends the main window's region request into setup. A test's Shape_CountryMouseDown()
        // therefore goes through RegionSetup::chooseRegion and then runChoice.
        main.form->chooseRegion = [this] { setup.chooseRegion(); };
    }

    // Writes a plain 200x120 JPEG in one colour under region::logoFileName(c), in the same folder
    // that setup was given. It returns false when the save fails. The size is what
    // regionAppliedToTheMainWindow checks against.
    bool writeLogo(TCountry c, const QColor &colour)
    {
        QImage logo(200, 120, QImage::Format_RGB32);
        logo.fill(colour);
        return logo.save(QDir(dir.path()).filePath(region::logoFileName(c)), "JPG");
    }

    QLabel *logo() { return pageForms(*main.form).statics.Image_Logo; }

    QTemporaryDir dir;
    MainWindowFixture main;
    MapDocument document;
    TForm_Map map;
    TForm_Country choice;
    RecordingPrompts setupPrompts;
    RegionSetup setup;
    // When empty, runChoice rejects the window, as when it is closed without a choice.
    std::optional<TCountry> pick;
    // Binds to setupPrompts, which is declared earlier and so already built.
    QStringList &messages = setupPrompts.messages;
};

} // namespace

class TestRegionWindow : public QObject
{
    Q_OBJECT

private slots:
    // Button ids follow the country numbers. Each id from 0 to CountryCount - 1 must exist and
    // carry its table caption, both as its text and as its accessible name.
    void thirtySevenChoicesInTableOrder()
    {
        MainWindowFixture f;
        TForm_Country window(f.form->regionChoice());
        QCOMPARE(window.windowTitle(), QStringLiteral("Select Country"));
        QCOMPARE(window.height(), 638);
        QVERIFY(window.width() >= 206);
        QCOMPARE(window.buttons()->buttons().size(), CountryCount);
        for (const TRegion &r : region::all()) {
            QAbstractButton *b = window.buttons()->button(int(r.country));
            QVERIFY(b);
            QCOMPARE(b->text(), QString::fromLatin1(r.choiceCaption.data(), qsizetype(r.choiceCaption.size())));
            QCOMPARE(b->accessibleName(), b->text());
            QCOMPARE(b->parentWidget(), window.findChild<QWidget *>(QStringLiteral("ButtonGroup_Country")));
        }
        QCOMPARE(window.buttons()->button(0)->text(), QStringLiteral("Africa (RSA)"));
        QCOMPARE(window.buttons()->button(36)->text(), QStringLiteral("UK"));
        // The buttons fill the window from top to bottom, in order.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Each button's y is strictly greater than that of the one before, so the choices form one
        // column in id order.
        for (int i = 1; i < CountryCount; ++i)
            QVERIFY(window.buttons()->button(i)->y() > window.buttons()->button(i - 1)->y());
        // The last button must end inside the fixed 638-pixel height.
        QVERIFY(window.buttons()->button(36)->geometry().bottom() < window.height());
        // A screenshot is saved only when KORVEX_SCREENS is set and not empty, and the folder is
        // created first.
        if (const QString screens = qEnvironmentVariable("KORVEX_SCREENS"); !screens.isEmpty()) {
            QDir().mkpath(screens);
            QVERIFY(window.grab().save(QDir(screens).filePath(QStringLiteral("region_window.png"))));
        }
    }

    // A point size of 0 means the window keeps its own font.
    void fontSizes_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("the form's own font") << 0;
        QTest::newRow("8 points") << 8;
        QTest::newRow("12 points") << 12;
    }

    // Every caption is shown whole ("Guyana + Suriname + French Guiana" is
    // the longest) in whatever font the window has; the height stays.
    void fontSizes()
    {
        QFETCH(int, pointSize);
        MainWindowFixture f;
        TForm_Country window(f.form->regionChoice());
        if (pointSize > 0) {
            QFont font = window.font();
            font.setPointSize(pointSize);
            window.setFont(font);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.height(), 638);
        // The width must equal captionWidth() in every font, while the height stays 638.
        QCOMPARE(window.width(), window.captionWidth());
        const QAbstractButton *longest = window.buttons()->button(int(cyGuyana_Suriname_FrenchGuiana));
        QVERIFY(longest->fontMetrics().horizontalAdvance(longest->text()) < longest->width());
        for (QAbstractButton *b : window.buttons()->buttons()) {
            // On failure, QVERIFY2 names the caption of the button that is too narrow.
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));
            QVERIFY(b->geometry().right() < window.width());
        }
    }

    // A real mouse click on Norway must set the choice, hide the window and leave it Accepted.
    void aClickChoosesTheRegionAndCloses()
    {
        MainWindowFixture f;
        TForm_Country window(f.form->regionChoice());
        window.show();
        QTest::mouseClick(window.buttons()->button(int(cyNorway)), Qt::LeftButton);
        QCOMPARE(f.form->regionChoice().country(), cyNorway);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // Closed otherwise, the region stays.
        window.show();
        // close() without a click must not reset the choice made before.
        window.close();
        QCOMPARE(f.form->regionChoice().country(), cyNorway);
    }

    // Goes through the whole program path with a logo present. The logo label gets the 200x120
    // picture and a name with the region. The create-map page gets the region's map reference.
    // Both map dialogs get the temporary folder, "Norway.no" and the "no" suffix. No message is
    // given.
    void regionAppliedToTheMainWindow()
    {
        RegionFixture f;
        QVERIFY(f.writeLogo(cyNorway, Qt::darkBlue));
        f.pick = cyNorway;
        f.main.form->Shape_CountryMouseDown();
        QCOMPARE(f.main.form->regionChoice().country(), cyNorway);
        QVERIFY(!f.logo()->pixmap().isNull());
        QCOMPARE(f.logo()->pixmap().size(), QSize(200, 120));
        QCOMPARE(f.logo()->accessibleName(), QStringLiteral("Region logo: Norway"));
        QCOMPARE(pageForms(*f.main.form).createMap.Edit_MapReference_HDD->text(), referenceOf(cyNorway));
        QCOMPARE(f.map.OpenDialog_Map.folder, f.dir.path());
        QCOMPARE(f.map.OpenDialog_Map.fileName, QStringLiteral("Norway.no"));
        QCOMPARE(f.map.OpenDialog_Map.defaultSuffix, QStringLiteral("no"));
        QCOMPARE(f.map.OpenDialog_Map.filter, QStringLiteral("Map-File (*.no)"));
        QCOMPARE(f.map.SaveDialog_Map.folder, f.dir.path());
        QCOMPARE(f.map.SaveDialog_Map.fileName, QStringLiteral("Norway.no"));
        QCOMPARE(f.map.SaveDialog_Map.filter, QStringLiteral("Map-File (*.no)"));
        QVERIFY(f.messages.isEmpty());
    }

    // pick is empty, so the window is rejected. Africa, the region the fixture starts with, still
    // gets its logo, its map reference and its "*.za" filter applied.
    void closingTheChoiceKeepsTheRegion()
    {
        RegionFixture f;
        QVERIFY(f.writeLogo(cyAfrica, Qt::darkGreen));
        f.main.form->Shape_CountryMouseDown(); // closed without a choice
        QCOMPARE(f.main.form->regionChoice().country(), cyAfrica);
        QVERIFY(!f.logo()->pixmap().isNull());
        QCOMPARE(pageForms(*f.main.form).createMap.Edit_MapReference_HDD->text(), referenceOf(cyAfrica));
        QCOMPARE(f.map.OpenDialog_Map.filter, QStringLiteral("Map-File (*.za)"));
    }

    // The North-America-E row is the one where the open and save filters differ. Open gets the
    // region's own name, while save keeps "Map-File".
    void dialogFilters_data()
    {
        QTest::addColumn<int>("country");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("suffix");
        // Africa's "Map-File|*.za|*.*" pairs only the first name with a pattern.
        QTest::newRow("Africa") << int(cyAfrica) << "Map-File (*.za)"
                                << "Map-File (*.za)"
                                << "Africa.za"
                                << "za";
        QTest::newRow("North-America-E") << int(cyNorthamerica_E) << "Northamerica_East (*.ne)"
                                         << "Map-File (*.ne)"
                                         << "Northamerica_East.ne"
                                         << "ne";
        QTest::newRow("UK") << int(cyUK) << "Map-File (*.uk)"
                            << "Map-File (*.uk)"
                            << "UK.uk"
                            << "uk";
        QTest::newRow("Indonesia-W") << int(cyIndonesia_W) << "Map-File (*.i1)"
                                     << "Map-File (*.i1)"
                                     << "Indonesia_W.i1"
                                     << "i1";
    }

    // Starts from the design-time dialogs, whose open title is "Map-Open" and whose save filter is
    // "*.map". It then checks that presetForRegion changes the filters, folder, file name and
    // suffix but not the title.
    void dialogFilters()
    {
        QFETCH(int, country);
        QFETCH(QString, open);
        QFETCH(QString, save);
        TMapFileDialog o = mapdialogs::openDesign();
        TMapFileDialog s = mapdialogs::saveDesign();
        QCOMPARE(o.title, QStringLiteral("Map-Open"));
        QCOMPARE(s.filter, QStringLiteral("Map-File (*.map)"));
        mapdialogs::presetForRegion(o, s, TCountry(country), QStringLiteral("/data"));
        QCOMPARE(o.filter, open);
        QCOMPARE(s.filter, save);
        QCOMPARE(o.title, QStringLiteral("Map-Open"));
        QFETCH(QString, fileName);
        QFETCH(QString, suffix);
        for (const TMapFileDialog *d : {&o, &s}) {
            QCOMPARE(d->folder, QStringLiteral("/data"));
            QCOMPARE(d->fileName, fileName);
            QCOMPARE(d->defaultSuffix, suffix);
        }
        // The track download asks with the same open dialog.
        QCOMPARE(mapdialogs::openPreset(TCountry(country), QStringLiteral("/data")), o);
    }

    // Without a logo, the label shows the region's name and one message is given. Choosing UK,
    // whose logo is also missing, adds no second message, so the message is given once for the
    // fixture and not once for each region.
    void missingLogoShowsTheRegionNameAndTellsOnce()
    {
        RegionFixture f;
        f.pick = cyNorway;
        f.main.form->Shape_CountryMouseDown();
        QCOMPARE(f.logo()->text(), QStringLiteral("Norway"));
        QVERIFY(f.logo()->pixmap().isNull());
        QCOMPARE(f.messages.size(), 1);
        // The path is compared in native form, so the check also holds where the message uses
        // backslashes.
        QVERIFY(f.messages[0].contains(QDir::toNativeSeparators(QDir(f.dir.path()).filePath("Norway_Logo.jpg"))));
        QVERIFY(f.messages[0].contains(QStringLiteral("korvex-datagen")));
        f.pick = cyUK;
        f.main.form->Shape_CountryMouseDown();
        QCOMPARE(f.logo()->text(), QStringLiteral("UK"));
        QCOMPARE(f.messages.size(), 1);
        // The picture, once there, replaces the name.
        QVERIFY(f.writeLogo(cyUK, Qt::red));
        // pick is still UK, so this choice now finds the file just written.
        f.main.form->Shape_CountryMouseDown();
        QVERIFY(!f.logo()->pixmap().isNull());
    }

    void logoShownAgainAfterADisconnect()
    {
        RegionFixture f;
        QVERIFY(f.writeLogo(cySweden, Qt::yellow));
        f.pick = cySweden;
        f.main.form->Shape_CountryMouseDown();
        const QImage sweden = f.logo()->pixmap().toImage();
        f.logo()->setPixmap(QPixmap()); // as a connect shows the ship instead
        f.main.session->disconnectPort();
        // The disconnect must put back the very same image that the region choice showed.
        QCOMPARE(f.logo()->pixmap().toImage(), sweden);
    }
};

KORVEX_TEST_MAIN(tst_region_window, TestRegionWindow)
#include "tst_RegionWindow.moc"
