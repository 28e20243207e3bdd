/*
 * Builds and fills the programming-history QTableWidget. setUp sizes it to hist::kRowCount rows
 * and kColumnCount columns, puts column titles in row 0 and row labels in column 0 as grey,
 * non-editable items, and then empties the value cells. Later writes leave row 0 and column 0
 * alone, because clearValues and setValue both start at 1, so the labels survive every new read.
 * The label shown beside grid row r is kRowLabels[r].
 */
#include "main/HistoryGrid.h"

#include <QHeaderView>
#include <QTableWidget>

#include <array>

namespace historygrid {

namespace {

// Index r is the label of grid row r; entry 0 is blank because cell (0,0) is the corner above the
// label column.
constexpr std::array<const char *, hist::kRowCount> kRowLabels = {
    "",
    "Date",
    "Admin-ID",
    "MMSI (Alert)",
    "MMSI",
    "Group-ID",
    "Name",
    "Call-Sign",
    "Area",
    "Ship Type",
    "Coastal Zone",
    "Geofence Zone",
    "High Sea Reporting (d)",
    "High Sea Reporting (t)",
    "Coastal Reporting (d)",
    "Coastal Reporting (t)",
    "Type of Supply",
    "Bracket Tamper",
    "Power Tamper",
    "GPS Tamper",
    "Turn-off in Bracket",
    "Bracket Tamper-Key",
    "Freq. A",
    "Freq. B",
    "AIS-SART Alerting",
    "Firmware-Version",
    "Map-Version",
    "Carrier-Sense",
    "AIS-Msg.27",
    "MarPin",
    "MarPin Mov.Int.",
    "MarPin Non-Mov.Int.",
    "MarPin ASM-Freq.1",
    "MarPin ASM-Freq.2",
};

constexpr std::array<const char *, kColumnCount> kColumnTitles = {"", "Programming #1 (actual)", "Programming #2",
                                                                  "Programming #3"};
// Pixel widths of the label column and the three entry columns, applied by setUp.
constexpr std::array<int, kColumnCount> kColumnWidths = {130, 182, 182, 182};

// The only flag is Qt::ItemIsEnabled, so the cell can be neither selected nor edited; the grid
// owns the item once it is passed to setItem.
QTableWidgetItem *fixedItem(const QString &text, const QFont &font)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QColor(0xE8, 0xE8, 0xE8));
    item->setFont(font);
    return item;
}

} // namespace

QString rowLabel(int row)
{
    // A negative or too-large row yields an empty string instead of indexing past the array.
    return row >= 0 && row < hist::kRowCount ? QString::fromLatin1(kRowLabels[std::size_t(row)]) : QString();
}

QString columnTitle(int column)
{
    return column >= 0 && column < kColumnCount ? QString::fromLatin1(kColumnTitles[std::size_t(column)]) : QString();
}

void setUp(QTableWidget *grid)
{
    grid->setColumnCount(kColumnCount);
    // Dropping to zero rows first means a grid that already had rows ends with exactly
    // hist::kRowCount fresh rows.
    grid->setRowCount(0);
    while (grid->rowCount() < hist::kRowCount)
        grid->insertRow(grid->rowCount());
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // Row height is the font's line height plus 6 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // Value cells can be edited by double click, F2 or typing; titles and labels refuse edits
    // through their item flags.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    for (int c = 0; c < kColumnCount; ++c)
        grid->setColumnWidth(c, kColumnWidths[std::size_t(c)]);

    QFont bold = grid->font();
    bold.setBold(true);
    for (int c = 0; c < kColumnCount; ++c)
        grid->setItem(0, c, fixedItem(columnTitle(c), bold));
    for (int r = 1; r < hist::kRowCount; ++r)
        grid->setItem(r, 0, fixedItem(rowLabel(r), grid->font()));
    // A tool tip lets a label cut off by the 130-pixel column be read in full.
    for (int r = 1; r < hist::kRowCount; ++r)
        grid->item(r, 0)->setToolTip(rowLabel(r));
    // Leaves an empty item in every value cell, so value() finds an item there.
    clearValues(grid);
}

void clearValues(QTableWidget *grid)
{
    // Uses the grid's own counts rather than the constants; setItem deletes any item the cell held
    // before.
    for (int r = 1; r < grid->rowCount(); ++r)
        for (int c = 1; c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem());
}

void setValue(QTableWidget *grid, int row, int column, const QString &text)
{
    // Row 0 and column 0 are refused as well, so an answer cannot overwrite a title or label; for
    // example, row 0 or column 4 returns here.
    if (row < 1 || row >= grid->rowCount() || column < 1 || column >= grid->columnCount())
        return;
    grid->setItem(row, column, new QTableWidgetItem(text));
}

QString value(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    // A cell with no item, such as one never set, reads as empty.
    return item ? item->text() : QString();
}

} // namespace historygrid
