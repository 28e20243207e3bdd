#pragma once

#include "main/MainPages.h"

#include "config/AccessLevelEffects.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QWidget;


// The widgets of the main window that the access levels change, each page
// adding its own, so that the levels' effects reach them by pointer
// instead of looking them up by name each time.
struct AccessLevelWidgets
{
    QList<QWidget *> pages;           // tab pages a level shows or hides
    QList<QWidget *> controls;        // controls a level shows
    QList<QComboBox *> intervalLists; // interval lists that gain "1 sec"
};

// One level's effects resolved to the widgets.
struct AccessLevelTargets
{
    QList<QWidget *> showPages;
    QList<QWidget *> hidePages;
    QList<QWidget *> showControls;
    QList<QComboBox *> oneSecondLists;
};

// The widgets of the main window's pages that any level changes.
AccessLevelWidgets accessLevelWidgets(const MainPages &pages);

// A line for every null entry of `widgets`.
QStringList nullAccessWidgets(const AccessLevelWidgets &widgets);

// The widgets `effects` names, each found once by its object name among
// `widgets` (a page among the pages, and so on). Every name not found among
// them adds a line to `faults`.
AccessLevelTargets resolveAccessTargets(const TAccessEffects &effects, const AccessLevelWidgets &widgets,
                                        QStringList &faults);
