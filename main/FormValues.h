#pragma once

#include "main/MainPages.h"

#include "config/StagedRecord.h"

// The one path between the main window's configuration controls and the
// plain values that staging reads and display writes: each page reads and
// sets its own fields.
TFormValues readFormValues(const MainPages &pages);

// Sets the controls from `values`. A list position the list does not have
// leaves it without a chosen item; a channel that is no item leaves its
// list and label unchanged; unset serial numbers stay as they are.
void writeFormValues(const MainPages &pages, const TFormValues &values);
