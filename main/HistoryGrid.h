#pragma once

#include "device/HistoryRows.h"

#include <QString>

class QTableWidget;

// The programming-history grid of the "Prog. History" page: a title row,
// a label column and one column per history entry (1 = the actual one).
namespace historygrid {

inline constexpr int kColumnCount = 4;

// Label of value row 1..33; the title of entry column 1..3.
QString rowLabel(int row);
QString columnTitle(int column);

// Widths, titles, labels; the row count built up to hist::kRowCount.
void setUp(QTableWidget *grid);

// Empties every value cell (rows 1.., columns 1..).
void clearValues(QTableWidget *grid);

// Writes one value cell; ignores cells outside the grid.
void setValue(QTableWidget *grid, int row, int column, const QString &text);

QString value(const QTableWidget *grid, int row, int column);

} // namespace historygrid
