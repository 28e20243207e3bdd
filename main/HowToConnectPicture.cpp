/*
 * Draws the connection sketch into a new white pixmap of the requested size: a notebook, the
 * device, a curved cable between them, and three captions. Every position and size is a fraction
 * of the width or the height, so the sketch scales with `size`. For a 400×300 pixmap, the screen
 * rectangle starts at (20, 66) and is 128×114.
 */
#include "main/HowToConnectPicture.h"

#include <QPainter>
#include <QPainterPath>

QPixmap howToConnectPicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();

    // Notebook.
    const QRectF screen(w * 0.05, h * 0.22, w * 0.32, h * 0.38);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    p.setBrush(QColor(0xDD, 0xE8, 0xF5));
    p.drawRoundedRect(screen, 4, 4);
    QPainterPath base;
    // The base is a trapezoid under the screen, 3% of the width wider on each side and 10% of the
    // height deep.
    base.moveTo(screen.left() - w * 0.03, screen.bottom() + h * 0.10);
    base.lineTo(screen.right() + w * 0.03, screen.bottom() + h * 0.10);
    base.lineTo(screen.right(), screen.bottom());
    base.lineTo(screen.left(), screen.bottom());
    base.closeSubpath();
    p.setBrush(QColor(0xB0, 0xB8, 0xC4));
    p.drawPath(base);

    // Device.
    const QRectF device(w * 0.70, h * 0.18, w * 0.16, h * 0.56);
    p.setBrush(QColor(0xF2, 0x9B, 0x1D));
    p.drawRoundedRect(device, 8, 8);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    // A dark circle centred a quarter of the way down the device, with a radius of 2.5% of the
    // width.
    p.drawEllipse(QPointF(device.center().x(), device.top() + device.height() * 0.25), w * 0.025, w * 0.025);

    // Serial cable.
    const QPointF from(screen.right() + w * 0.03, screen.bottom() + h * 0.06);
    // The cable runs from just right of the notebook's base to the device's left edge, 20% of its
    // height above the bottom. Both control points lie lower than the ends, so the cable sags.
    const QPointF to(device.left(), device.bottom() - device.height() * 0.2);
    QPainterPath cable(from);
    cable.cubicTo(from + QPointF(w * 0.12, h * 0.2), to - QPointF(w * 0.14, -h * 0.1), to);
    p.setPen(QPen(QColor(0x20, 0x50, 0xA0), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);

    // The captions sit in a bottom-left band, a bottom-right band and a top centre band.
    p.setPen(Qt::black);
    p.drawText(QRectF(0, h * 0.80, w * 0.45, h * 0.15), Qt::AlignCenter, QStringLiteral("PC: COM port"));
    p.drawText(QRectF(w * 0.55, h * 0.80, w * 0.45, h * 0.15), Qt::AlignCenter, QStringLiteral("KORVEX"));
    p.drawText(QRectF(w * 0.30, h * 0.02, w * 0.4, h * 0.15), Qt::AlignCenter, QStringLiteral("19200 Bd, 8N1"));
    return pixmap;
}
