/*
 * Paints the main window's pictures into fixed-size RGB32 images on white paper. canvas() creates
 * an image and begins the caller's painter on it. Each picture function then draws, ends the
 * painter and returns the image. all() pairs each picture with its file name. The helpers draw
 * waves, antenna arcs and double-headed arrows with the shared style colours and fonts.
 */
#include "data/WindowPictures.h"

#include "data/PictureStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace windowpictures {

namespace {

// Rows are spaced evenly through the area. Each row is a wave with a 20-pixel period, made of two
// quadratic curves whose control points sit 3 pixels above and below the row's centre line. The
// last period can run up to 20 pixels past the right edge.
void drawWaves(QPainter &p, const QRectF &area, int rows)
{
    p.setPen(QPen(style::Coast, 1.5));
    p.setBrush(Qt::NoBrush);
    const double step = area.height() / rows;
    for (int r = 0; r < rows; ++r) {
        QPainterPath wave;
        const double y = area.top() + step * (r + 0.5);
        wave.moveTo(area.left(), y);
        for (double x = area.left(); x < area.right(); x += 20)
            wave.quadTo(x + 5, y - 3, x + 10, y), wave.quadTo(x + 15, y + 3, x + 20, y);
        p.drawPath(wave);
    }
}

// Radio waves: three arcs opening to both sides of a point.
void drawAntennaArcs(QPainter &p, QPointF at, QColor colour)
{
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        const double r = 5.0 * i;
        const QRectF box(at.x() - r, at.y() - r, 2 * r, 2 * r);
        // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. The
        // first arc spans -40 to 40 degrees on the right, the second 140 to 220 degrees on the
        // left, and the radii are 5, 10 and 15.
        p.drawArc(box, -40 * 16, 80 * 16);
        p.drawArc(box, 140 * 16, 80 * 16);
    }
}

// Uses the painter's current pen. Each head is two 7-pixel wings at plus and minus 25 degrees
// around the shaft's direction, pointing back along the shaft from that tip.
void drawDoubleArrow(QPainter &p, QPointF a, QPointF b)
{
    p.drawLine(a, b);
    const QLineF line(a, b);
    for (const auto &[tip, angle] : {std::pair{a, line.angle()}, std::pair{b, line.angle() + 180.0}}) {
        QLineF wing1 = QLineF::fromPolar(7, angle + 25).translated(tip);
        QLineF wing2 = QLineF::fromPolar(7, angle - 25).translated(tip);
        p.drawLine(wing1);
        p.drawLine(wing2);
    }
}

// Leaves p active on the returned image, so every caller must end p before returning the image.
QImage canvas(int width, int height, QPainter &p)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(style::Paper);
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    return image;
}

} // namespace

// Is 200 x 120, the same as LogoPainter::LogoSize. It shows a sea band with waves, a hull in the
// band colour, a two-box white superstructure, and a mast topped by an accent dot with radio arcs.
QImage shipSymbol()
{
    QPainter p;
    QImage image = canvas(200, 120, p);
    // The sea starts at y 84, above the hull's bottom at 92, so the hull drawn later sits in the
    // water over the waves.
    p.fillRect(QRectF(0, 84, 200, 36), style::Sea);
    drawWaves(p, QRectF(0, 90, 200, 30), 3);

    QPainterPath hull;
    hull.moveTo(30, 70);
    hull.lineTo(170, 70);
    hull.lineTo(155, 92);
    hull.lineTo(45, 92);
    hull.closeSubpath();
    p.setPen(QPen(style::Coast, 2));
    p.setBrush(style::Band);
    p.drawPath(hull);
    // The white fill keeps the 2-pixel coast pen for both superstructure boxes and the mast line.
    p.setBrush(style::Paper);
    p.drawRect(QRectF(70, 50, 60, 20));
    p.drawRect(QRectF(85, 36, 30, 14));
    // Mast with the tracker's antenna.
    p.drawLine(QPointF(100, 36), QPointF(100, 14));
    // The pen is off so the dot is a plain fill. drawAntennaArcs sets its own pen.
    p.setBrush(style::Accent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(100, 14), 3.5, 3.5);
    drawAntennaArcs(p, QPointF(100, 14), style::Accent);
    p.end();
    return image;
}

// Is 240 x 180: a title, a PC joined by a curved cable to the device in its bracket, labels, and
// three numbered steps below.
QImage howToConnect()
{
    QPainter p;
    QImage image = canvas(240, 180, p);
    p.setPen(style::Ink);
    p.setFont(style::font(13, true));
    p.drawText(QRectF(0, 4, 240, 18), Qt::AlignHCenter, QStringLiteral("How to connect"));

    // PC
    p.setPen(QPen(style::Coast, 2));
    p.setBrush(style::Sea);
    p.drawRoundedRect(QRectF(14, 34, 64, 44), 3, 3);
    p.setBrush(style::Coast);
    p.drawRect(QRectF(38, 78, 16, 6));
    p.drawRect(QRectF(28, 84, 36, 4));
    // Serial cable
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(78, 60);
    // The cable leaves the screen's right edge at (78, 60) and ends on the bracket's left edge at
    // (150, 86).
    cable.cubicTo(110, 60, 118, 86, 150, 86);
    p.drawPath(cable);
    // Bracket with the Korvex in it
    p.setBrush(style::Land);
    p.drawRoundedRect(QRectF(150, 40, 70, 74), 4, 4);
    p.setBrush(style::Band);
    p.drawRoundedRect(QRectF(164, 50, 42, 56), 6, 6);
    // The arcs are centred just above the inner box, whose top is at y 50.
    drawAntennaArcs(p, QPointF(185, 44), style::Accent);

    p.setPen(style::Ink);
    p.setFont(style::font(10));
    p.drawText(QRectF(14, 90, 64, 14), Qt::AlignHCenter, QStringLiteral("PC"));
    p.drawText(QRectF(84, 92, 64, 14), Qt::AlignHCenter, QStringLiteral("COM-Port"));
    p.drawText(QRectF(150, 116, 70, 14), Qt::AlignHCenter, QStringLiteral("Korvex"));
    p.setPen(Qt::white);
    p.setFont(style::font(9, true));
    p.drawText(QRectF(164, 50, 42, 56), Qt::AlignCenter, QStringLiteral("AIS"));

    p.setPen(style::Ink);
    p.setFont(style::font(10));
    const QStringList steps{QStringLiteral("1. Insert Korvex into its bracket"),
                            QStringLiteral("2. Select the COM-Port"), QStringLiteral("3. Press \"Connect\"")};
    // The steps stack in 14-pixel rows from y 134, so the third ends at 176, inside the 180-pixel
    // height.
    for (int i = 0; i < steps.size(); ++i)
        p.drawText(QRectF(14, 134 + 14 * i, 220, 14), Qt::AlignLeft | Qt::AlignVCenter, steps[i]);
    p.end();
    return image;
}

// Is 480 x 300: sea background, land on the left, the coastal zone as the land grown by 70 pixels,
// and a geofence circle whose radius is marked.
QImage zones()
{
    QPainter p;
    QImage image = canvas(480, 300, p);
    p.fillRect(image.rect(), style::Sea);

    // Land on the left with a wavy coast.
    QPainterPath coast;
    coast.moveTo(0, 0);
    coast.lineTo(110, 0);
    coast.cubicTo(140, 70, 90, 130, 120, 190);
    coast.cubicTo(140, 240, 110, 270, 125, 300);
    coast.lineTo(0, 300);
    coast.closeSubpath();

    // Coastal zone: the coast grown by the zone width.
    QPainterPathStroker grow;
    // A stroke of width 140 reaches 70 pixels to each side of the outline. United with the land,
    // it gives the land grown by 70 pixels, the length of the arrow from x 118 to 188.
    grow.setWidth(2 * 70);
    const QPainterPath zone = grow.createStroke(coast).united(coast);
    p.setPen(Qt::NoPen);
    // The zone is drawn three times: a light solid fill, a translucent hatch over it, then a
    // dashed outline.
    p.setBrush(QColor(0xd6, 0xee, 0xf8));
    p.drawPath(zone);
    p.setBrush(QBrush(QColor(0x1f, 0x4e, 0x79, 70), Qt::BDiagPattern));
    p.drawPath(zone);
    p.setPen(QPen(style::Coast, 1.2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawPath(zone);

    // The land is drawn over the zone so only the zone's seaward part stays visible.
    p.setPen(QPen(style::Coast, 2));
    p.setBrush(style::Land);
    p.drawPath(coast);

    // Geofence circle out on the high sea.
    const QPointF centre(370, 170);
    // The radius is also the length of the second arrow, which runs from the centre to the rim.
    const double radius = 62;
    p.setPen(QPen(style::Accent, 1.5, Qt::DotLine));
    p.setBrush(QBrush(style::Accent, Qt::FDiagPattern));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(style::Accent, 2));
    p.setBrush(style::Accent);
    p.drawEllipse(centre, 3, 3);

    p.setPen(QPen(style::Ink, 1.4));
    drawDoubleArrow(p, QPointF(118, 150), QPointF(188, 150));
    drawDoubleArrow(p, centre, centre + QPointF(radius, 0));

    p.setPen(style::Ink);
    p.setFont(style::font(12, true));
    p.drawText(QRectF(10, 12, 100, 18), Qt::AlignLeft, QStringLiteral("Land"));
    p.drawText(QRectF(125, 12, 140, 18), Qt::AlignLeft, QStringLiteral("Coastal zone"));
    p.drawText(QRectF(300, 12, 170, 18), Qt::AlignRight, QStringLiteral("High sea"));
    p.setFont(style::font(11));
    p.drawText(QRectF(118, 130, 90, 16), Qt::AlignHCenter, QStringLiteral("Zone Width"));
    p.drawText(QRectF(300, 240, 170, 16), Qt::AlignHCenter, QStringLiteral("Geofence: Zone Width"));
    p.setFont(style::font(10));
    p.drawText(QRectF(140, 258, 150, 34), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("AIS Interval inside\nthe coastal zone"));
    p.drawText(QRectF(300, 258, 170, 34), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("AIS Interval\non the high sea"));
    p.end();
    return image;
}

// Paints every picture anew on each call.
std::vector<Picture> all()
{
    return {{QStringLiteral("Ship_Symbol.jpg"), shipSymbol()},
            {QStringLiteral("HowToConnect.jpg"), howToConnect()},
            {QStringLiteral("Zones.jpg"), zones()}};
}

} // namespace windowpictures
