/*
 * Keeps a transparent widget over a fixed rectangle of the picture drawn by its parent label, and
 * emits clicked on a left release inside it. placeOverPicture stores the rectangle and watches the
 * parent. Each resize or show of the parent then recomputes the geometry from where the label's
 * alignment puts the picture.
 */
#include "ui/ClickArea.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

ClickArea::ClickArea(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
}

void ClickArea::placeOverPicture(const QRect &within)
{
    m_within = within;
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    place();
}

bool ClickArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    return QWidget::eventFilter(watched, event);
}

void ClickArea::place()
{
    const auto *label = qobject_cast<const QLabel *>(parentWidget());
    // Only a QLabel parent is followed; with any other parent the geometry is left as it is.
    if (!label)
        return;
    // Without a picture the label's own corner stands in for it.
    const QSize picture = label->pixmap().isNull() ? m_within.size() : label->pixmap().size();
    // For example, a 100x50 picture centred in a 200x100 contents rect is drawn from (50,25), so a
    // rectangle at (10,10) of size 20x20 lands at (60,35).
    const QRect drawn =
        QStyle::alignedRect(label->layoutDirection(), label->alignment(), picture, label->contentsRect());
    setGeometry(m_within.translated(drawn.topLeft()));
}

void ClickArea::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the area, so pressing and then dragging out before release does
    // not emit clicked.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

#include "moc_ClickArea.cpp"
