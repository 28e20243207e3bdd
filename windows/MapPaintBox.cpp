#include "windows/MapPaintBox.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

MapPaintBox::MapPaintBox(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

void MapPaintBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect r = event->rect();
    if (m_picture.isNull()) {
        painter.fillRect(r, Qt::white);
        return;
    }
    painter.drawImage(r.topLeft(), m_picture, r);
    // Beyond the picture (a window larger than the region's area).
    const QRegion outside = QRegion(r) - QRegion(m_picture.rect());
    for (const QRect &rest : outside)
        painter.fillRect(rest, palette().window());
}

void MapPaintBox::mousePressEvent(QMouseEvent *event)
{
    // A press whose button was let go before it got here starts nothing: a
    // message box opened while the press moved the focus here (a radius box
    // refused its text) and took the release, so no release would end it.
    if (!(QGuiApplication::mouseButtons() & event->button()))
        return;
    emit pressed(event->position().toPoint(), event->button());
}

void MapPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(event->position().toPoint());
}

void MapPaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(event->position().toPoint(), event->button());
}

void MapPaintBox::wheelEvent(QWheelEvent *event)
{
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0.0)
        emit wheelTurned(event->position().toPoint(), steps);
    event->accept();
}

#include "moc_MapPaintBox.cpp"
