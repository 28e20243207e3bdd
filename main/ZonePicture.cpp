/*
 * Paints a fixed explanatory sketch with no stored state: a rounded sea background, two shifted
 * copies of one coast shape for the coastal zone and the land, a geofence circle with a centre
 * dot, and four labels. Every position is a fraction of the inner rectangle's width and height, so
 * the sketch stretches with the widget.
 */
#include "main/ZonePicture.h"

#include <QPainter>
#include <QPainterPath>

ZonePicture::ZonePicture(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ZonePicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on pixel centres so it is not cut at the
    // widget's edges.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal w = r.width();
    const qreal h = r.height();

    // High sea.
    p.setPen(QPen(QColor(0x7A, 0x9C, 0xB8), 1));
    p.setBrush(QColor(0xCF, 0xE8, 0xF7));
    p.drawRoundedRect(r, 4, 4);

    // Land on the left with a wavy coast.
    auto coast = [&](qreal offset) {
        QPainterPath path;
        path.moveTo(r.left(), r.top());
        path.lineTo(r.left() + w * 0.20 + offset, r.top());
        path.cubicTo(r.left() + w * 0.28 + offset, r.top() + h * 0.30, r.left() + w * 0.14 + offset, r.top() + h * 0.60,
                     r.left() + w * 0.24 + offset, r.bottom());
        path.lineTo(r.left(), r.bottom());
        path.closeSubpath();
        return path;
    };
    p.setPen(QPen(QColor(0x2F, 0x80, 0xC0), 1, Qt::DashLine));
    p.setBrush(QColor(0xA6, 0xD4, 0xF2));
    // The zone's coast lies w * 0.14 further east; the land is drawn over it, so only the strip
    // between the two coasts keeps the zone colour.
    p.drawPath(coast(w * 0.14));
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(0xE9, 0xDC, 0xB5));
    p.drawPath(coast(0));

    // A geofence circle with its zone.
    const QPointF centre(r.left() + w * 0.70, r.top() + h * 0.45);
    // Taken from the smaller side so the circle fits: at the 360 x 160 size hint the inner height
    // 159 gives a radius of about 41.3 pixels.
    const qreal radius = qMin(w, h) * 0.26;
    p.setPen(QPen(QColor(0xC0, 0x30, 0x30), 1, Qt::DashLine));
    // Partly transparent, so anything beneath the circle still shows.
    p.setBrush(QColor(0xF3, 0xC4, 0xC4, 160));
    p.drawEllipse(centre, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0x30, 0x30));
    p.drawEllipse(centre, 3, 3);

    p.setPen(Qt::black);
    QFont f = font();
    // Labels use 90% of the widget's font size.
    f.setPointSizeF(f.pointSizeF() * 0.9);
    p.setFont(f);
    p.drawText(QRectF(r.left() + 4, r.top() + 4, w * 0.2, 20), Qt::AlignLeft, tr("Land"));
    p.drawText(QRectF(r.left() + w * 0.26, r.bottom() - 22, w * 0.3, 20), Qt::AlignLeft, tr("Coastal Zone"));
    p.drawText(QRectF(centre.x() - radius, centre.y() + 6, 2 * radius, 20), Qt::AlignHCenter, tr("Geofence"));
    p.drawText(QRectF(r.right() - w * 0.3 - 4, r.bottom() - 22, w * 0.3, 20), Qt::AlignRight, tr("High Sea"));
}

#include "moc_ZonePicture.cpp"
