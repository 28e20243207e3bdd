/*
 * Gathers the widgets that access levels may change from every main page and turns a level's
 * effect names into pointers to them. Both checks append readable lines to a shared fault list
 * instead of stopping, so a caller can report every problem at once. Lookups go by object name;
 * after resolution, callers work with the pointers only.
 */
#include "main/AccessLevelWidgets.h"

#include "main/AdminPage.h"
#include "main/CreateMapPage.h"
#include "main/HistoryPage.h"
#include "main/ParametersPage.h"
#include "main/StaticPage.h"

namespace {

// For each name, the last widget with that object name wins and null entries are skipped. The
// results keep the names' order, and an unknown name adds a fault naming the kind of list that was
// searched.
template<typename W>
QList<W *> find(const QStringList &names, const QList<W *> &among, const char *kind, QStringList &faults)
{
    QList<W *> found;
    for (const QString &name : names) {
        W *match = nullptr;
        for (W *widget : among)
            if (widget && widget->objectName() == name)
                match = widget;
        if (match)
            found.append(match);
        else
            faults.append(QStringLiteral("The access levels name \"%1\", which is not among the %2 of the main window.")
                              .arg(name, QLatin1String(kind)));
    }
    return found;
}

// Reports each null by its position; a null first page gives "Entry 0 of the access levels' pages
// is null."
template<typename W> void checkEntries(const QList<W *> &list, const char *kind, QStringList &faults)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (!list.at(i))
            faults.append(QStringLiteral("Entry %1 of the access levels' %2 is null.").arg(i).arg(QLatin1String(kind)));
}

} // namespace

AccessLevelWidgets accessLevelWidgets(const MainPages &pages)
{
    // Pages add their widgets in this fixed order, which is also the order find() searches them.
    AccessLevelWidgets w;
    pages.statics.addAccessWidgets(w);
    pages.admin.addAccessWidgets(w);
    pages.parameters.addAccessWidgets(w);
    pages.createMap.addAccessWidgets(w);
    pages.history.addAccessWidgets(w);
    return w;
}

QStringList nullAccessWidgets(const AccessLevelWidgets &widgets)
{
    QStringList faults;
    checkEntries(widgets.pages, "pages", faults);
    checkEntries(widgets.controls, "controls", faults);
    checkEntries(widgets.intervalLists, "interval lists", faults);
    return faults;
}

AccessLevelTargets resolveAccessTargets(const TAccessEffects &effects, const AccessLevelWidgets &widgets,
                                        QStringList &faults)
{
    AccessLevelTargets t;
    t.showPages = find(effects.showTabs, widgets.pages, "pages", faults);
    t.hidePages = find(effects.hideTabs, widgets.pages, "pages", faults);
    t.showControls = find(effects.showControls, widgets.controls, "controls", faults);
    t.oneSecondLists = find(effects.oneSecondLists, widgets.intervalLists, "interval lists", faults);
    return t;
}
