/*
 * Hosts the history grid: the constructor lays it out through historygrid::setUp, write puts one
 * answer's cells into the given column, and clearValues empties the values while the labels stay.
 */
#include "main/HistoryPage.h"

#include "ui_HistoryPage.h"

#include "main/AccessLevelWidgets.h"
#include "main/HistoryGrid.h"

HistoryPage::HistoryPage(QWidget *parent) : QWidget(parent), ui(new Ui::HistoryPage)
{
    ui->setupUi(this);
    historygrid::setUp(ui->StringGrid_History);
}

HistoryPage::~HistoryPage()
{
    delete ui;
}

void HistoryPage::write(const HistoryCells &cells, int column)
{
    for (const HistoryCell &cell : cells)
        historygrid::setValue(ui->StringGrid_History, cell.row, column, cell.text);
}

void HistoryPage::clearValues()
{
    historygrid::clearValues(ui->StringGrid_History);
}

void HistoryPage::addAccessWidgets(AccessLevelWidgets &widgets)
{
    widgets.pages.append(this);
}

#include "moc_HistoryPage.cpp"
