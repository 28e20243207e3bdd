#pragma once

// Every generated form of the main window, for the code that reaches
// controls through MainPageForms.
#include "main/MainPageForms.h"

#include "ui_AdminPage.h"
#include "ui_CreateMapPage.h"
#include "ui_HistoryPage.h"
#include "ui_ParametersPage.h"
#include "ui_StaticPage.h"
#include "ui_UnitMain.h"
