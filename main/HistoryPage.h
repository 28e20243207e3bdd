#pragma once

#include "device/HistoryRows.h"

#include <QWidget>

namespace Ui {
class HistoryPage;
}
struct AccessLevelWidgets;

// The page "Prog. History" (TabSheet_History): the device's programming
// history, one column per stored programming. "Read History" starts the
// read (MainExchanges); every answer writes its cells here. The page's tab
// caption is its window title.
class HistoryPage : public QWidget
{
    Q_OBJECT

public:
    explicit HistoryPage(QWidget *parent = nullptr);
    ~HistoryPage() override;

    // The cells of one answer, in the history column it belongs to.
    void write(const HistoryCells &cells, int column);
    // Empties every value cell; the labels stay.
    void clearValues();
    // The page, which the access levels show or hide.
    void addAccessWidgets(AccessLevelWidgets &widgets);

    Ui::HistoryPage *ui;
};
