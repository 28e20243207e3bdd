#pragma once

#include "device/FieldParsers.h"
#include "exchange/OptionalGroup.h"

#include <QWidget>

namespace Ui {
class ParametersPage;
}
struct AccessLevelWidgets;
struct TFormValues;

// The page "Parameters" (TabSheet_SetupMap): the geofence and the coastal
// zone, the reporting rates and distances, the satellite and Thuraya groups
// and the zone picture. The page keeps its note on the speed-dependent
// rate in step with the interval lists and shows what the device reports
// for its fields. The page's tab caption is its window title.
class ParametersPage : public QWidget
{
    Q_OBJECT

public:
    explicit ParametersPage(QWidget *parent = nullptr);
    ~ParametersPage() override;

    void showValues(const ProxValues &v);
    void showValues(const GeofenceValues &v);
    // The distance and interval of a reporting-rate answer.
    void showValues(const RepRateValues &v);
    void showValues(const SatExpandValues &v);
    void showValues(const SatNumberValues &v);

    // The page's configuration fields: zones, rates and the satellite data.
    void readValues(TFormValues &values) const;
    void writeValues(const TFormValues &values);
    // The page and its lists that the access levels change.
    void addAccessWidgets(AccessLevelWidgets &widgets);
    // The groups the device's answers show or hide that lie on this page.
    void setGroupVisible(OptionalGroup group, bool visible);

    // Memo_F_SOG shows while either interval list chooses its first item;
    // the page runs it when one of them changes, the window also when a
    // MarPin interval list does.
    void intervalChanged();

    Ui::ParametersPage *ui;
};
