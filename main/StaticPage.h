#pragma once

#include <QWidget>

namespace Ui {
class StaticPage;
}

// The page "Static data": the connection group, the device's static data with
// the battery state and "Save to Device", and the pictures.
// The page's tab caption is its window title.
class StaticPage : public QWidget
{
    Q_OBJECT

public:
    explicit StaticPage(QWidget *parent = nullptr);
    ~StaticPage() override;

    Ui::StaticPage *ui;
};
