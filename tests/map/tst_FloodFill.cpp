// The water fill on raw pixels: exactly the four-connected area of the seed
// pixel's colour changes, on pictures with rows longer than their width.

#include "map/FloodFill.h"
#include "support/TestCase.h"

#include <QRandomGenerator>
#include <QTest>

#include <deque>
#include <vector>

namespace {

constexpr quint32 Sea = 0xFF00FFFF;
constexpr quint32 Land = 0xFFFFFFFF;
constexpr quint32 Coast = 0xFF000000;
// The vector starts wholly as Guard and the constructor paints only the first `width` pixels of
// each row, so any write past a row's end changes a Guard pixel and shows up when whole vectors
// are compared.
constexpr quint32 Guard = 0xDEADBEEF; // beyond each row's width

// Pixels are stored row by row, `stride` apart, and pixel (x, y) sits at y * stride + x. For
// example, 97 by 61 at stride 104 holds 6344 entries, 7 of them padding per row.
struct Picture
{
    int width;
    int height;
    qsizetype stride;
    std::vector<quint32> pixels;

    Picture(int w, int h, qsizetype s, quint32 colour)
        : width(w), height(h), stride(s), pixels(std::size_t(s * h), Guard)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                at(x, y) = colour;
    }
    quint32 &at(int x, int y) { return pixels[std::size_t(y * stride + x)]; }
    // The view points into `pixels`, so it is only good while this Picture lives. Copying a
    // Picture copies the vector, so a copy's view never touches the original.
    floodfill::TPixels view() { return {pixels.data(), width, height, stride}; }
};

// The area the fill must change, found the plain way.
qsizetype referenceFill(Picture &p, int x, int y, quint32 colour)
{
    // A seed outside the picture is rejected before any pixel is read.
    if (x < 0 || y < 0 || x >= p.width || y >= p.height)
        return 0;
    const quint32 target = p.at(x, y);
    // A fill to the seed's own colour must stop here: recolouring is also the visited mark, so the
    // `== target` test would otherwise accept pixels again and never end.
    if (target == colour)
        return 0;
    qsizetype n = 0;
    std::deque<std::pair<int, int>> queue{{x, y}};
    // Each pixel is coloured when it is queued, so it enters the queue once. `n`, counted at
    // dequeue, is the number of changed pixels.
    p.at(x, y) = colour;
    while (!queue.empty()) {
        const auto [cx, cy] = queue.front();
        queue.pop_front();
        ++n;
        for (const auto &[dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = cx + dx;
            const int ny = cy + dy;
            // Only four neighbours are tested, and bounds use `width`, not `stride`, so padding is
            // never reached.
            if (nx >= 0 && ny >= 0 && nx < p.width && ny < p.height && p.at(nx, ny) == target) {
                p.at(nx, ny) = colour;
                queue.push_back({nx, ny});
            }
        }
    }
    return n;
}

} // namespace

class TestFloodFill : public QObject
{
    Q_OBJECT

private slots:
    void sameAreaAsAPlainSearch_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("coastPercent");
        // Six seeds times three coast densities give 18 rows.
        for (int seed = 1; seed <= 6; ++seed)
            for (int coast : {20, 40, 55})
                QTest::newRow(qPrintable(QStringLiteral("seed %1, %2% coast").arg(seed).arg(coast))) << seed << coast;
    }

    void sameAreaAsAPlainSearch()
    {
        // Random coast pixels make mazes of every shape.
        QFETCH(int, seed);
        QFETCH(int, coastPercent);
        QRandomGenerator random{quint32(seed)};
        Picture picture(97, 61, 104, Land);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (int(random.bounded(100)) < coastPercent)
                    picture.at(x, y) = Coast;
        // Both pictures take the same five fills in turn, and each step is compared, so later
        // fills run over earlier fills' colours.
        Picture expected = picture;
        for (int i = 0; i < 5; ++i) {
            const int x = int(random.bounded(picture.width));
            const int y = int(random.bounded(picture.height));
            // Fills alternate between Land and Sea. A Land fill seeded on land checks the
            // zero-change path.
            const quint32 colour = i % 2 ? Sea : Land;
            QCOMPARE(floodfill::fill(picture.view(), x, y, colour), referenceFill(expected, x, y, colour));
            QVERIFY(picture.pixels == expected.pixels);
        }
    }

    void diagonalLineKeepsTheSeaOut()
    {
        // A line one pixel thin, its pixels touching only at corners.
        Picture p(20, 20, 20, Land);
        for (int i = 0; i < 20; ++i)
            p.at(i, 19 - i) = Coast;
        // The coast line is x + y = 19. Pixels with x + y < 19 number 19 + 18 + … + 0 = 190.
        QCOMPARE(floodfill::fill(p.view(), 0, 0, Sea), qsizetype(190));
        QCOMPARE(p.at(19, 19), Land);
        QCOMPARE(p.at(18, 2), Land);
        QCOMPARE(p.at(0, 18), Sea);
    }

    void seedOnTheCoastRecoloursTheCoast()
    {
        Picture p(10, 10, 10, Land);
        for (int x = 0; x < 10; ++x)
            p.at(x, 5) = Coast;
        p.at(3, 2) = Coast; // not connected to the line
        QCOMPARE(floodfill::fill(p.view(), 4, 5, Sea), qsizetype(10));
        QCOMPARE(p.at(0, 5), Sea);
        QCOMPARE(p.at(3, 2), Coast);
        QCOMPARE(p.at(0, 0), Land);
    }

    void nothingToDo()
    {
        Picture p(8, 8, 8, Land);
        QCOMPARE(floodfill::fill(p.view(), 3, 3, Land), qsizetype(0)); // already that colour
        QCOMPARE(floodfill::fill(p.view(), -1, 3, Sea), qsizetype(0));
        QCOMPARE(floodfill::fill(p.view(), 3, 8, Sea), qsizetype(0));
        QCOMPARE(floodfill::fill(floodfill::TPixels{}, 0, 0, Sea), qsizetype(0));
        QCOMPARE(p.at(3, 3), Land);
        // The whole picture; the pixels beyond each row stay.
        Picture wide(8, 8, 13, Land);
        // All 64 pixels change, while the 5 guard pixels per row at stride 13 must stay.
        QCOMPARE(floodfill::fill(wide.view(), 7, 7, Sea), qsizetype(64));
        for (int y = 0; y < 8; ++y)
            for (qsizetype x = 8; x < 13; ++x)
                QCOMPARE(wide.pixels[std::size_t(y * 13 + x)], Guard);
    }
};

KORVEX_TEST_MAIN(tst_flood_fill, TestFloodFill)
#include "tst_FloodFill.moc"
