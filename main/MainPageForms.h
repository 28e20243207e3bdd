#pragma once

class QWidget;

namespace Ui {
class TFormMain;
class StaticPage;
class AdminPage;
class ParametersPage;
class CreateMapPage;
class HistoryPage;
} // namespace Ui

// The generated forms of the main window and of its five pages, for the
// code whose work spans pages: the configuration values live on three
// pages, and a write or a read-out touches all of them.
struct MainPageForms
{
    Ui::TFormMain &window; // menu and page control
    Ui::StaticPage &statics;
    Ui::AdminPage &admin;
    Ui::ParametersPage &parameters;
    Ui::CreateMapPage &createMap;
    Ui::HistoryPage &history;
    // The pages themselves (TabSheet_...).
    QWidget *staticPage;
    QWidget *adminPage;
    QWidget *parametersPage;
    QWidget *createMapPage;
    QWidget *historyPage;
};
