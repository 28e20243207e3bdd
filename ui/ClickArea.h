#pragma once

#include <QRect>
#include <QWidget>

// An invisible click area laid over a picture (Shape_Debug, Shape_PassWord,
// Shape_Country). Draws nothing; emits clicked() when enabled and clicked.
class ClickArea : public QWidget
{
    Q_OBJECT

public:
    explicit ClickArea(QWidget *parent = nullptr);

    // Keeps the area at `within`, in the coordinates of the picture its
    // parent label shows (the label may centre a smaller picture), whatever
    // size the layout gives the label.
    void placeOverPicture(const QRect &within);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QRect m_within;
};
