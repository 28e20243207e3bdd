/*
 * Treats the group box's direct radio-button children as a list in child order: the checked button
 * is read and set by its position, and each click is forwarded as itemClicked with that position.
 */
#include "ui/RadioGroup.h"

#include <QRadioButton>

RadioGroup::RadioGroup(QWidget *parent) : QGroupBox(parent) {}

QList<QRadioButton *> RadioGroup::buttons() const
{
    return findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
}

int RadioGroup::itemIndex() const
{
    const QList<QRadioButton *> all = buttons();
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i)->isChecked())
            return i;
    return -1;
}

void RadioGroup::setItemIndex(int index)
{
    const QList<QRadioButton *> all = buttons();
    // Any index out of range, -1 included, leaves the check state as it is.
    if (index >= 0 && index < all.size())
        all.at(index)->setChecked(true);
}

void RadioGroup::attachButtons()
{
    const QList<QRadioButton *> all = buttons();
    for (int i = 0; i < all.size(); ++i)
        connect(all.at(i), &QRadioButton::clicked, this, [this, i] { emit itemClicked(i); });
}

#include "moc_RadioGroup.cpp"
