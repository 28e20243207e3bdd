#pragma once

#include <QGroupBox>
#include <QList>

class QRadioButton;

// A titled group of radio buttons with one chosen item, addressed by its
// position (the buttons in the order they were added).
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit RadioGroup(QWidget *parent = nullptr);

    QList<QRadioButton *> buttons() const;

    // The position of the checked button, -1 when none is.
    int itemIndex() const;
    void setItemIndex(int index);

    // Emits itemClicked for every click on one of the buttons; call once the
    // buttons exist.
    void attachButtons();

signals:
    void itemClicked(int index);
};
