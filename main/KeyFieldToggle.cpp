/*
 * Masks a QLineEdit with password echo and adds a trailing action whose click flips between masked
 * and clear text. setShown is the single place where the echo mode, the action's text, its tool
 * tip and its eye icon change together. The toggle is parented to the field, so it is deleted with
 * the field.
 */
#include "main/KeyFieldToggle.h"

#include "ui/StatusText.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

// An eye; crossed out for "hide".
QIcon eyeIcon(bool crossed)
{
    // A 32×32 eye outline drawn from two quadratic curves around a filled pupil; the crossed
    // variant adds a diagonal stroke.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2.5));
    QPainterPath lid;
    lid.moveTo(3, 16);
    lid.quadTo(16, 2, 29, 16);
    lid.quadTo(16, 30, 3, 16);
    p.drawPath(lid);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
    if (crossed) {
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 3));
        p.drawLine(QPointF(5, 27), QPointF(27, 5));
    }
    return QIcon(pixmap);
}

} // namespace

KeyFieldToggle::KeyFieldToggle(QLineEdit *field) : QObject(field), m_field(field), m_action(new QAction(field))
{
    m_field->addAction(m_action, QLineEdit::TrailingPosition);
    // m_shown is read at click time, so each click inverts the current state.
    connect(m_action, &QAction::triggered, this, [this] { setShown(!m_shown); });
    m_shown = true; // so that setShown(false) applies everything
    setShown(false);
}

QToolButton *KeyFieldToggle::button() const
{
    // Searches the field's QToolButton children for the one bound to m_action; gives null when
    // there is none.
    for (QToolButton *b : m_field->findChildren<QToolButton *>())
        if (b->defaultAction() == m_action)
            return b;
    return nullptr;
}

void KeyFieldToggle::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // When the key is shown, the action offers "Hide key" with the crossed eye; when it is masked,
    // it offers "Show key" with the plain eye.
    const QString text = QString::fromLatin1(shown ? kHideText : kShowText);
    m_action->setText(text);
    m_action->setToolTip(text);
    m_action->setIcon(eyeIcon(shown));
    // The button's announced name follows the text only when the button is found.
    if (QToolButton *b = button())
        announceName(b, text);
}

#include "moc_KeyFieldToggle.cpp"
