#pragma once

#include "device/FieldParsers.h"

#include <QWidget>

namespace Ui {
class StaticPage;
}
class ClickArea;
struct AccessLevelWidgets;
struct TFormValues;

// The page "Static data" (TabSheet_Static): the connection group, the
// device's static and voyage data with the battery state and "Save to
// Device", the ship picture and the connection picture with its click
// areas. The main window runs the connection group; the page shows what
// the device reports for its fields. The page's tab caption is its window
// title.
class StaticPage : public QWidget
{
    Q_OBJECT

public:
    explicit StaticPage(QWidget *parent = nullptr);
    ~StaticPage() override;

    // The click areas over the pictures: the password window (Shape_PassWord)
    // and the terminal (Shape_Debug) on the connection picture, the region
    // choice (Shape_Country) on the ship picture.
    ClickArea &passwordArea() const { return *Shape_PassWord; }
    ClickArea &terminalArea() const { return *Shape_Debug; }
    ClickArea &regionArea() const { return *Shape_Country; }

    void showValues(const StaticDataValues &v);
    void showValues(const VoyageDataValues &v);
    void showValues(const BatteryValues &v);

    // The page's configuration fields: ship, voyage and identifiers, and the
    // reporting interval it mirrors from the Parameters page.
    void readValues(TFormValues &values) const;
    void writeValues(const TFormValues &values);
    // The page's controls that the access levels change.
    void addAccessWidgets(AccessLevelWidgets &widgets) const;
    // No device connected: the device's fields empty, the battery pictures
    // and the dimension fields hidden.
    void clearDeviceValues();

    Ui::StaticPage *ui;

private:
    ClickArea *Shape_PassWord = nullptr;
    ClickArea *Shape_Debug = nullptr;
    ClickArea *Shape_Country = nullptr;
};
