#pragma once

#include "main/MainPageForms.h"

#include "config/StagedRecord.h"


#include <array>

class QComboBox;
class QRadioButton;

// RadioButton_DT0..5 in device type order.
std::array<QRadioButton *, 6> deviceTypeButtons(const MainPageForms &ui);

// The chosen item's text, empty when none is chosen.
QString chosenText(const QComboBox *list);

// The checked device type radio button 0..5, -1 when none is.
int checkedDeviceType(const MainPageForms &ui);

// The one path between the main window's configuration controls and the
// plain values that staging reads and display writes.
TFormValues readFormValues(const MainPageForms &ui);

// Sets the controls from `values`. A list position the list does not have
// leaves it without a chosen item; a channel that is no item leaves its
// list and label unchanged; unset serial numbers stay as they are.
void writeFormValues(const MainPageForms &ui, const TFormValues &values);
