/*
 * Draws the change indicator's four pictures and paints the one that fits the button's state.
 * picture() paints each picture once into a static table. The constructor registers the pictures
 * as icon states, while paintEvent draws the tool button frame without icon or text and then the
 * picture currentPicture() picks from the enabled, pressed and checked state. showVerdict() is the
 * only call here that enables the button; until then it paints the grey picture.
 */
#include "main/ChangeIndicator.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

constexpr int kSide = 16;

// Paints one 16 px picture: a coloured disc with a white mark (grey on the grey picture), either a
// tick, a dash or a cross.
QPixmap draw(ChangeIndicator::Picture which)
{
    using P = ChangeIndicator::Picture;
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QColor fill;
    switch (which) {
    case P::Up:
        fill = QColor(0x2E, 0x9E, 0x3A);
        break; // green: device took the value
    case P::Disabled:
        fill = QColor(0xC8, 0xC8, 0xC8);
        break; // grey: not verified
    case P::Down:
        fill = QColor(0xD3, 0x2F, 0x2F);
        break; // red: device differs
    case P::HeldDown:
        fill = QColor(0x8E, 0x1B, 0x1B);
        break; // dark red, pressed in
    }
    // The held disc is one pixel smaller and its centre sits half a pixel lower and further right,
    // so the pressed button looks pushed in.
    const QRectF disc = which == P::HeldDown ? QRectF(2.5, 2.5, 12, 12) : QRectF(1.5, 1.5, 13, 13);
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    p.drawEllipse(disc);

    QPen mark(which == P::Disabled ? QColor(0x90, 0x90, 0x90) : Qt::white, 2, Qt::SolidLine, Qt::RoundCap,
              Qt::RoundJoin);
    p.setPen(mark);
    p.setBrush(Qt::NoBrush);
    const QPointF c = disc.center();
    switch (which) {
    case P::Up: {
        QPainterPath tick;
        tick.moveTo(c + QPointF(-3.5, 0));
        tick.lineTo(c + QPointF(-1, 2.5));
        tick.lineTo(c + QPointF(3.5, -2.5));
        p.drawPath(tick);
        break;
    }
    case P::Disabled:
        p.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
        break;
    case P::Down:
    case P::HeldDown:
        p.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
        p.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
        break;
    }
    return pixmap;
}

} // namespace

ChangeIndicator::ChangeIndicator(QWidget *parent) : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
    setToolTip(tr("Green: the device took the value. Red: the device reports a different value. "
                  "Grey: not verified."));

    QIcon icon;
    icon.addPixmap(picture(Picture::Up), QIcon::Normal, QIcon::Off);
    icon.addPixmap(picture(Picture::Down), QIcon::Normal, QIcon::On);
    icon.addPixmap(picture(Picture::HeldDown), QIcon::Active, QIcon::On);
    icon.addPixmap(picture(Picture::Disabled), QIcon::Disabled, QIcon::Off);
    icon.addPixmap(picture(Picture::Disabled), QIcon::Disabled, QIcon::On);
    setIcon(icon);
    setIconSize(QSize(kSide, kSide));
}

void ChangeIndicator::showVerdict(bool differs)
{
    setEnabled(true);
    setChecked(differs);
}

ChangeIndicator::Picture ChangeIndicator::currentPicture() const
{
    if (!isEnabled())
        return Picture::Disabled;
    if (isDown())
        return Picture::HeldDown;
    return isChecked() ? Picture::Down : Picture::Up;
}

QPixmap ChangeIndicator::picture(Picture which)
{
    // Built on the first call; the enum's value is the array index, so the order here must follow
    // the enum (Up, Disabled, Down, HeldDown).
    static const QPixmap pictures[] = {draw(Picture::Up), draw(Picture::Disabled), draw(Picture::Down),
                                       draw(Picture::HeldDown)};
    return pictures[static_cast<int>(which)];
}

QSize ChangeIndicator::sizeHint() const
{
    // Leaves 3 px around the 16 px picture on each side.
    return {kSide + 6, kSide + 6};
}

void ChangeIndicator::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Icon and text are cleared so the style draws only the button frame; the picture is then
    // centred by hand, e.g. (22 - 16) / 2 = 3 px in from each edge at the hinted size.
    option.icon = QIcon();
    option.text.clear();
    p.drawComplexControl(QStyle::CC_ToolButton, option);
    const QPixmap pixmap = picture(currentPicture());
    p.drawPixmap((width() - pixmap.width()) / 2, (height() - pixmap.height()) / 2, pixmap);
}

#include "moc_ChangeIndicator.cpp"
