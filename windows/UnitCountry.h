#pragma once

#include <QDialog>

class RegionChoice;
class QButtonGroup;

namespace Ui {
class TForm_Country;
}

// The region choice window: one button per region, in catalogue order. A
// click sets the chosen region (MapCountry) and closes the window;
// closing it any other way keeps the region. The window is kHeight high and
// at least kWidth wide, wider when the longest caption needs it in the
// window's font.
class TForm_Country : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 206;
    static constexpr int kHeight = 638;

    explicit TForm_Country(RegionChoice &region, QWidget *parent = nullptr);
    ~TForm_Country() override;

    // The button with index `index` (the region's ordinal) was clicked.
    void ButtonGroup_CountryButtonClicked(int index);

    QButtonGroup *buttons() const { return m_buttons; }

    // The width that shows every caption whole in the current font and
    // style: at least kWidth.
    int captionWidth() const;

    Ui::TForm_Country *ui;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitCaptions();

    RegionChoice &m_region;
    QButtonGroup *m_buttons;
    bool m_built = false; // the buttons are there (the form's own set-up changes its font)
};
