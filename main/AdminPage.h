#pragma once

#include <QWidget>

namespace Ui {
class AdminPage;
}

// The page "Administrator": every setting of the device, the groups
// "GPS-Track" and "User-Settings", and its buttons.
// The page's tab caption is its window title.
class AdminPage : public QWidget
{
    Q_OBJECT

public:
    explicit AdminPage(QWidget *parent = nullptr);
    ~AdminPage() override;

    Ui::AdminPage *ui;
};
