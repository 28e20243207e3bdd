#pragma once

#include <QImage>
#include <QWidget>

// The drawing area of the map window (PaintBox_Map): shows the off-screen
// picture and reports the mouse in picture pixels.
class MapPaintBox : public QWidget
{
    Q_OBJECT

public:
    explicit MapPaintBox(QWidget *parent = nullptr);

    // The picture shown; the window draws into it and calls update().
    QImage &picture() { return m_picture; }
    const QImage &picture() const { return m_picture; }

signals:
    void pressed(const QPoint &at, Qt::MouseButton button);
    void moved(const QPoint &at);
    void released(const QPoint &at, Qt::MouseButton button);
    // Wheel turned by `steps` notches (positive: away from the user).
    void wheelTurned(const QPoint &at, double steps);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QImage m_picture;
};
