#pragma once

#include <QString>

class QCheckBox;
class QComboBox;

// Small reads and writes of form controls shared by the pages' values.

// The chosen item's text, empty when none is chosen.
QString chosenText(const QComboBox *list);

// Chooses the item at `position`; a position the list does not have leaves
// it without a chosen item.
void choosePosition(QComboBox *list, int position);

// Chooses the item whose text is `text`; no such item changes nothing.
void chooseText(QComboBox *list, const QString &text);

// Sets the box through a click, and only when its state changes, so that
// the couplings run as they would for the user.
void clickToState(QCheckBox *box, bool on);
