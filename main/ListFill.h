#pragma once

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

// Fills `list` with `items` and chooses none, without signalling a change.
inline void fillList(QComboBox *list, const QStringList &items)
{
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(-1);
}
