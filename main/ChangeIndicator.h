#pragma once

#include <QIcon>
#include <QToolButton>

// A change indicator beside a setting group: a small flat two-state button.
// Disabled means "not verified"; enabled and up means the device's read-back
// equals the written value; enabled and down means it differs. Clicking only
// toggles the picture.
class ChangeIndicator : public QToolButton
{
    Q_OBJECT

public:
    enum class Picture { Up, Disabled, Down, HeldDown };

    explicit ChangeIndicator(QWidget *parent = nullptr);

    // Enables the indicator and sets it down when `differs`.
    void showVerdict(bool differs);

    // The picture the indicator shows in its present state.
    Picture currentPicture() const;

    // The four pictures, drawn once.
    static QPixmap picture(Picture which);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
