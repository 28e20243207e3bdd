#pragma once

#include <QWidget>

namespace Ui {
class ParametersPage;
}

// The page "Parameters": geofence, proximity, reporting rates and the zone
// picture.
// The page's tab caption is its window title.
class ParametersPage : public QWidget
{
    Q_OBJECT

public:
    explicit ParametersPage(QWidget *parent = nullptr);
    ~ParametersPage() override;

    Ui::ParametersPage *ui;
};
