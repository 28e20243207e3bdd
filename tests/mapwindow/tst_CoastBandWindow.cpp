// The coast band in the map window, offscreen on the small test region (an
// island from 107° E to 112° E and 2° N to 6° N): the band is drawn, its
// marks are previewed without being stored, "Accept" stores them as one
// undo step and "Cancel" leaves the map as it was.

#include "map/MapMemory.h"
#include "MapWindowFixture.h"
#include "support/TestCase.h"

#include "map/CoastBand.h"

#include <cmath>
#include <numbers>

class TestCoastBandWindow : public QObject
{
    Q_OBJECT

private slots:
    void controls();
    void bandOnlyForCoastLineMarks();
    void previewAcceptUndoRedo();
    void cancelAddsNothing();
    void nothingToPlanIsTold_data();
    void nothingToPlanIsTold();
    void fullPageStopsTheMarks();
    void previewEndsWhenTheMapChanges();
};

namespace {

int pixelsOf(QRgb colour, const QImage &picture, const QRect &area)
{
    int count = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += (picture.pixel(x, y) | 0xFF000000u) == colour;
    return count;
}

int previewPixels(const QImage &picture, const QRect &area)
{
    return pixelsOf(mappaint::BandPreviewColour, picture, area);
}

int previewPixels(const QImage &picture)
{
    return previewPixels(picture, picture.rect());
}

// The window in "Coast-Line Mark" mode with "Coast band" down, radius 3 nm.
void chooseCoastBand(MapWindowFixture &f)
{
    f.ui().RadioButton_Map->click();
    f.ui().SpeedButton_CoastBand->click();
    QVERIFY(f.ui().SpeedButton_CoastBand->isChecked());
}

// The band of the drag from `from` to `to` in degrees, as the canvas reads
// the pixels.
TGeoMap bandOf(MapWindowFixture &f, const QPoint &from, const QPoint &to)
{
    return f.form->canvas().view.projection().rectAt(from.x(), from.y(), to.x(), to.y());
}

} // namespace

void TestCoastBandWindow::controls()
{
    MapWindowFixture f;
    const QList<std::pair<const char *, const char *>> buttons = {
        {"SpeedButton_CoastBand", "Coast band"},
        {"BitBtn_BandAccept", "Accept"},
        {"BitBtn_BandCancel", "Cancel"},
    };
    for (const auto &[name, caption] : buttons) {
        auto *button = f.form->findChild<QAbstractButton *>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QCOMPARE(button->text(), QString::fromLatin1(caption));
        QCOMPARE(button->accessibleName(), QString::fromLatin1(caption));
    }
    // One of the three modes at a time.
    f.ui().RadioButton_Map->click();
    f.ui().SpeedButton_CoastBand->click();
    QVERIFY(!f.ui().SpeedButton_Enter->isChecked());
    QVERIFY(!f.ui().SpeedButton_Delete->isChecked());
    f.ui().SpeedButton_Delete->click();
    QVERIFY(!f.ui().SpeedButton_CoastBand->isChecked());
    // No preview before a band is drawn.
    f.open();
    QVERIFY(f.ui().Panel_BandPreview->isHidden());
}

// The band lays coast-line marks: with another object kind chosen the
// button is off and "Enter" is down again.
void TestCoastBandWindow::bandOnlyForCoastLineMarks()
{
    MapWindowFixture f;
    QVERIFY(!f.ui().SpeedButton_CoastBand->isEnabled()); // "GeoFence-Region" is chosen at first
    chooseCoastBand(f);
    f.ui().RadioButton_GeoCir->click();
    QVERIFY(!f.ui().SpeedButton_CoastBand->isEnabled());
    QVERIFY(f.ui().SpeedButton_Enter->isChecked());
    f.openMap(QStringLiteral("Trip.sg"));
    const TMapContent before = f.document.content;
    // A drag now enters a circle, it plans nothing.
    f.drag(f.pixelOf(108.0, 2.5), f.pixelOf(111.0, 1.5));
    QVERIFY(!f.form->canvas().bandPlan());
    QCOMPARE(f.document.content.circles[0].size() + f.document.content.circles[1].size()
                 + f.document.content.circles[2].size(),
             before.circles[0].size() + before.circles[1].size() + before.circles[2].size() + 1);
}

void TestCoastBandWindow::previewAcceptUndoRedo()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    chooseCoastBand(f);
    const TMapContent before = f.document.content;
    const int marksBefore = markCount(before);
    QCOMPARE(previewPixels(f.picture()), 0);

    // Across the island's south shore (2° N) from 108° E to 111° E.
    const QPoint from = f.pixelOf(108.0, 2.5);
    const QPoint to = f.pixelOf(111.0, 1.5);
    f.drag(from, to);
    QCOMPARE(f.messages, QStringList{});
    QCOMPARE(f.document.content, before); // nothing stored before "Accept"
    QVERIFY(!f.ui().BitBtn_Undo->isEnabled());
    const std::optional<TCoastBandPlan> &planned = f.form->canvas().bandPlan();
    QVERIFY(planned);
    const TCoastBandPlan plan = *planned;

    // A straight shore of length L, marks sqrt(3) * 3 nm apart from its
    // middle: floor(L / step) + 1 of them, all on the shore.
    const TGeoMap band = bandOf(f, from, to);
    const double step = std::sqrt(3.0) * 3.0;
    const double length = (band.Right - band.Left) * 60.0 * std::cos(2.0 * std::numbers::pi / 180.0);
    const int expected = static_cast<int>(std::floor(length / step)) + 1;
    QVERIFY(expected > 20);
    QCOMPARE(plan.marks.size(), qsizetype(expected));
    for (qsizetype i = 0; i < plan.marks.size(); ++i) {
        QVERIFY(std::abs(plan.marks[i].position.Lat - 2.0) < 1e-9);
        if (i > 0)
            QVERIFY(std::abs(coastband::distanceNm(plan.marks[i - 1].position, plan.marks[i].position) - step) < 1e-6);
    }
    // No gap at the band's ends: each end within half a step of a mark.
    const auto [west, east] =
        std::minmax_element(plan.marks.begin(), plan.marks.end(),
                            [](const TBandMark &a, const TBandMark &b) { return a.position.Lon < b.position.Lon; });
    QVERIFY(coastband::distanceNm(TKoord{2.0, band.Left}, west->position) <= step / 2.0 + 1e-9);
    QVERIFY(coastband::distanceNm(TKoord{2.0, band.Right}, east->position) <= step / 2.0 + 1e-9);

    // The preview: the summary line and the marks in their own colour.
    QVERIFY(!f.ui().Panel_BandPreview->isHidden());
    const QString summary = f.ui().Label_BandSummary->text();
    QVERIFY2(summary.startsWith(QStringLiteral("%1 coast-line marks: ").arg(expected)), qPrintable(summary));
    QCOMPARE(summary, plan.summary().join(u'\n'));
    QCOMPARE(f.ui().Label_BandSummary->accessibleName(), summary);
    for (const TBandMark &mark : plan.marks) {
        const QPoint centre = f.pixelOf(mark.position.Lon, mark.position.Lat);
        QVERIFY(previewPixels(f.picture(), QRect(centre - QPoint(4, 4), QSize(9, 9))) > 0);
    }

    f.ui().BitBtn_BandAccept->click();
    QCOMPARE(f.messages, QStringList{});
    QVERIFY(f.ui().Panel_BandPreview->isHidden());
    QVERIFY(!f.form->canvas().bandPlan());
    QCOMPARE(previewPixels(f.picture()), 0);
    QCOMPARE(markCount(f.document.content), marksBefore + expected);
    for (const TBandMark &mark : plan.marks)
        QVERIFY(f.document.content.marks[static_cast<std::size_t>(mark.page)].contains(mark.position));
    QVERIFY(!f.document.MapSaved);
    QVERIFY(f.document.MapChange);
    // The page gauges show what each page holds now.
    const TMapMemory memory = TMapMemory::of(f.document.content);
    const std::array<QProgressBar *, 3> gauges{f.ui().ProgressBar_Map0, f.ui().ProgressBar_Map1,
                                               f.ui().ProgressBar_Map2};
    for (int p = 0; p < MapPageCount; ++p)
        QCOMPARE(gauges[std::size_t(p)]->value(), memory.markGauge(p));
    // Stored marks are drawn in the marks' blue.
    for (const TBandMark &mark : plan.marks) {
        const QPoint centre = f.pixelOf(mark.position.Lon, mark.position.Lat);
        QVERIFY(pixelsOf(0xFF0000FF, f.picture(), QRect(centre - QPoint(4, 4), QSize(9, 9))) > 0);
    }
    const TMapContent after = f.document.content;

    // One step.
    QCOMPARE(f.ui().BitBtn_Undo->toolTip(), QStringLiteral("Undo: Coast band (Ctrl+Z)"));
    f.ui().BitBtn_Undo->click();
    QCOMPARE(f.document.content, before);
    QVERIFY(!f.ui().BitBtn_Undo->isEnabled());
    QVERIFY(f.document.MapSaved);
    f.ui().BitBtn_Redo->click();
    QCOMPARE(f.document.content, after);
    QVERIFY(!f.ui().BitBtn_Redo->isEnabled());
}

void TestCoastBandWindow::cancelAddsNothing()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    chooseCoastBand(f);
    const TMapContent before = f.document.content;
    f.drag(f.pixelOf(108.0, 2.5), f.pixelOf(111.0, 1.5));
    QVERIFY(f.form->canvas().bandPlan());
    QVERIFY(previewPixels(f.picture()) > 0);

    f.ui().BitBtn_BandCancel->click();
    QCOMPARE(f.document.content, before);
    QVERIFY(!f.form->canvas().bandPlan());
    QVERIFY(f.ui().Panel_BandPreview->isHidden());
    QCOMPARE(previewPixels(f.picture()), 0);
    QVERIFY(!f.ui().BitBtn_Undo->isEnabled());
    QVERIFY(f.document.MapSaved);
    QCOMPARE(f.messages, QStringList{});
    // "Accept" after "Cancel" has nothing to add.
    f.ui().BitBtn_BandAccept->click();
    QCOMPARE(f.document.content, before);
}

void TestCoastBandWindow::nothingToPlanIsTold_data()
{
    QTest::addColumn<double>("west");
    QTest::addColumn<double>("north");
    QTest::addColumn<double>("east");
    QTest::addColumn<double>("south");
    QTest::addColumn<QString>("radius");
    QTest::addColumn<QString>("message");

    QTest::newRow("open sea") << 100.0 << 7.5 << 104.0 << 6.5 << QStringLiteral("3")
                              << QStringLiteral("Information: The band crosses no coast line: no mark is added.");
    QTest::newRow("inland") << 108.0 << 5.0 << 111.0 << 3.0 << QStringLiteral("3")
                            << QStringLiteral("Information: The band crosses no coast line: no mark is added.");
    QTest::newRow("radius no number")
        << 108.0 << 2.5 << 111.0 << 1.5 << QStringLiteral("3,5")
        << QStringLiteral("Error: The coastal zone radius \"3,5\" is not a number of nautical miles. Please enter it "
                          "with \".\" as decimal separator, for example 2.5.");
    QTest::newRow("radius zero") << 108.0 << 2.5 << 111.0 << 1.5 << QStringLiteral("0.0")
                                 << QStringLiteral("Error: A coast band needs a coastal zone radius above 0 nm, and "
                                                   "\"Radius:\" of \"Coast-Line Mark\" holds \"0.0\". Please enter "
                                                   "the coastal zone width first.");
}

void TestCoastBandWindow::nothingToPlanIsTold()
{
    QFETCH(double, west);
    QFETCH(double, north);
    QFETCH(double, east);
    QFETCH(double, south);
    QFETCH(QString, radius);
    QFETCH(QString, message);

    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    chooseCoastBand(f);
    const TMapContent before = f.document.content;
    f.ui().Edit_Rad_Map->setText(radius);
    f.drag(f.pixelOf(west, north), f.pixelOf(east, south));
    QCOMPARE(f.messages.size(), qsizetype(1));
    QCOMPARE(f.messages.front(), message);
    QCOMPARE(f.document.content, before);
    QVERIFY(!f.form->canvas().bandPlan());
    QVERIFY(f.ui().Panel_BandPreview->isHidden());
    QVERIFY(!f.ui().BitBtn_Undo->isEnabled());
    QVERIFY(f.document.MapSaved);
}

// A page with room for three more marks: the plan stops there, the preview
// says so and marks the place, and "Accept" fills the page exactly.
void TestCoastBandWindow::fullPageStopsTheMarks()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    chooseCoastBand(f);
    const TMapPages map{cySingapore, region::pages(cySingapore)};
    const int page = mapedit::pageOf(map, TKoord{2.0, 109.5});
    // Far from the band, inside the same page.
    const TKoord corner = region::pages(cySingapore)[static_cast<std::size_t>(2 * page)];
    TCircleF &marks = f.document.content.marks[static_cast<std::size_t>(page)];
    marks.clear();
    while (marks.size() < maplimits::MarksPerPage - 3)
        marks.append(TKoord{corner.Lat + 0.01, corner.Lon + 0.01});
    f.ui().BitBtn_Redraw->click();

    f.drag(f.pixelOf(108.0, 2.5), f.pixelOf(111.0, 1.5));
    const std::optional<TCoastBandPlan> &plan = f.form->canvas().bandPlan();
    QVERIFY(plan);
    QCOMPARE(plan->added[static_cast<std::size_t>(page)], 3);
    QCOMPARE(plan->wordsLeft[static_cast<std::size_t>(page)], 0);
    QVERIFY(plan->notAdded[static_cast<std::size_t>(page)] > 0);
    const TKoord stop = *plan->stoppedAt[static_cast<std::size_t>(page)];
    const QString summary = f.ui().Label_BandSummary->text();
    QVERIFY2(summary.contains(QStringLiteral("Page %1 is full: its marks stop at ").arg(page)), qPrintable(summary));
    // The stop is marked on the picture.
    const QPoint at = f.pixelOf(stop.Lon, stop.Lat);
    QVERIFY(previewPixels(f.picture(), QRect(at - QPoint(8, 8), QSize(17, 17))) > 20);

    f.ui().BitBtn_BandAccept->click();
    QCOMPARE(f.document.content.marks[static_cast<std::size_t>(page)].size(), qsizetype(maplimits::MarksPerPage));
    // The full page's gauge shows it full.
    const std::array<QProgressBar *, 3> gauges{f.ui().ProgressBar_Map0, f.ui().ProgressBar_Map1,
                                               f.ui().ProgressBar_Map2};
    QCOMPARE(gauges[static_cast<std::size_t>(page)]->value(), TMapMemory::of(f.document.content).markGauge(page));
    QVERIFY(gauges[static_cast<std::size_t>(page)]->value() >= 99);
    QVERIFY(maplimits::check(f.document.content, region::pages(cySingapore)).ok());
}

// A preview belongs to the map it was planned for: another edit, undo or a
// new coastal zone width ends it, and nothing is added.
void TestCoastBandWindow::previewEndsWhenTheMapChanges()
{
    MapWindowFixture f;
    f.openMap(QStringLiteral("Trip.sg"));
    chooseCoastBand(f);
    f.ui().SpeedButton_Enter->click();
    f.click(f.pixelOf(116.0, 1.0)); // a mark to undo
    f.ui().SpeedButton_CoastBand->click();
    const TMapContent withMark = f.document.content;

    const auto preview = [&f] {
        f.drag(f.pixelOf(108.0, 2.5), f.pixelOf(111.0, 1.5));
        return f.form->canvas().bandPlan().has_value() && !f.ui().Panel_BandPreview->isHidden();
    };
    QVERIFY(preview());
    f.ui().BitBtn_Undo->click();
    QVERIFY(!f.form->canvas().bandPlan());
    QVERIFY(f.ui().Panel_BandPreview->isHidden());
    const TMapContent undone = f.document.content;
    QVERIFY(undone != withMark);

    QVERIFY(preview());
    f.ui().Edit_Rad_Map->setText(QStringLiteral("4"));
    QVERIFY(!f.form->canvas().bandPlan());
    QVERIFY(f.ui().Panel_BandPreview->isHidden());
    QCOMPARE(previewPixels(f.picture()), 0);

    QVERIFY(preview());
    f.ui().SpeedButton_Enter->click();
    QVERIFY(!f.form->canvas().bandPlan());
    f.ui().BitBtn_BandAccept->click();
    QCOMPARE(f.document.content, undone);
    QCOMPARE(f.messages, QStringList{});

    // The map changed behind the preview (the document is shared): the
    // plan is not laid on it.
    f.ui().SpeedButton_CoastBand->click();
    QVERIFY(preview());
    f.document.content.marks[0].append(TKoord{1.0, 100.0});
    const TMapContent changed = f.document.content;
    f.ui().BitBtn_BandAccept->click();
    QCOMPARE(f.document.content, changed);
    QVERIFY(!f.form->canvas().bandPlan());
    QVERIFY(f.ui().Panel_BandPreview->isHidden());
    QCOMPARE(f.messages, QStringList{QStringLiteral("Error: The map changed while the coast band was on preview: "
                                                    "nothing was added. Please draw the band again.")});
}

KORVEX_TEST_MAIN(tst_coast_band_window, TestCoastBandWindow)
#include "tst_CoastBandWindow.moc"
