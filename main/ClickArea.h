#pragma once

#include <QWidget>

// An invisible click area laid over a picture (Shape_Debug, Shape_PassWord,
// Shape_Country). Draws nothing; emits clicked() when enabled and clicked.
class ClickArea : public QWidget
{
    Q_OBJECT

public:
    explicit ClickArea(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
