#pragma once

#include <QWidget>

namespace Ui {
class HistoryPage;
}

// The page "Prog. History": the device's programming history.
// The page's tab caption is its window title.
class HistoryPage : public QWidget
{
    Q_OBJECT

public:
    explicit HistoryPage(QWidget *parent = nullptr);
    ~HistoryPage() override;

    Ui::HistoryPage *ui;
};
