/*
 * Thin helpers that the pages' readValues and writeValues use over QComboBox and QCheckBox: read
 * the chosen text, choose by position or by exact text, and set a box through its click path.
 */
#include "main/FormControls.h"

#include <QCheckBox>
#include <QComboBox>

QString chosenText(const QComboBox *list)
{
    // An index of -1 gives an empty string even if the combo box still holds edit text.
    return list->currentIndex() >= 0 ? list->currentText() : QString();
}

void choosePosition(QComboBox *list, int position)
{
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

void chooseText(QComboBox *list, const QString &text)
{
    const int index = list->findText(text, Qt::MatchExactly);
    if (index >= 0)
        list->setCurrentIndex(index);
}

void clickToState(QCheckBox *box, bool on)
{
    if (box->isChecked() != on)
        box->click();
}
