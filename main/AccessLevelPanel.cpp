/*
 * Connects the password area to an opener supplied later and applies a reported access level to
 * the main window. The constructor resolves each level's effects into widget pointers once and
 * stores them in m_targets at the level's position in kLevels, logging every unresolved or null
 * widget. apply() then works from those pointers and from the effects' optional fields, and
 * changes only what the level actually sets, so levels build on one another.
 */
#include "main/AccessLevelPanel.h"

#include "main/AdminPage.h"
#include "main/CreateMapPage.h"
#include "main/HistoryPage.h"
#include "main/ParametersPage.h"
#include "main/StaticPage.h"
#include "ui_AdminPage.h"
#include "ui_CreateMapPage.h"
#include "ui_HistoryPage.h"
#include "ui_ParametersPage.h"
#include "ui_StaticPage.h"

#include "config/AccessLevelEffects.h"
#include "ui/ClickArea.h"
#include "main/UnitMain.h"

namespace {

// This order fixes each level's slot in m_targets, whose array has exactly one slot per entry
// here.
constexpr AccessLevel kLevels[] = {AccessLevel::Service, AccessLevel::Trace, AccessLevel::Lock};

QStringList itemsOf(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

} // namespace

AccessLevelPanel::AccessLevelPanel(TFormMain &form, ClickArea &passwordArea, ClickArea &terminalArea)
    : QObject(&form), m_form(form), m_terminalArea(terminalArea)
{
    connect(&passwordArea, &ClickArea::clicked, this, &AccessLevelPanel::showPasswordWindow);

    const AccessLevelWidgets widgets = accessLevelWidgets(m_form.pages());
    // Null entries and unknown names collect into one list, so a debug build stops once with all
    // of them listed; a release build only logs them.
    QStringList faults = nullAccessWidgets(widgets);
    for (AccessLevel level : kLevels)
        m_targets[indexOf(level)] = resolveAccessTargets(accessEffects(level), widgets, faults);
    if (!faults.isEmpty()) {
        qCritical("%s", qPrintable(faults.join(QLatin1Char('\n'))));
        Q_ASSERT_X(false, "AccessLevelPanel", "an access level names a widget the main window does not have");
    }
}

std::size_t AccessLevelPanel::indexOf(AccessLevel level)
{
    for (std::size_t i = 0; i < std::size(kLevels); ++i)
        if (kLevels[i] == level)
            return i;
    // A level not in kLevels falls back to the last slot, which holds Lock's targets.
    return std::size(kLevels) - 1;
}

void AccessLevelPanel::setPasswordOpener(std::function<void()> open)
{
    m_openPassword = std::move(open);
}

void AccessLevelPanel::showPasswordWindow()
{
    if (m_openPassword)
        m_openPassword();
}

void AccessLevelPanel::apply(AccessLevel level)
{
    const TAccessEffects &e = accessEffects(level);
    const AccessLevelTargets &targets = m_targets[indexOf(level)];
    if (e.adminMode)
        m_form.access().setAdminMode(*e.adminMode);
    QTabWidget *tabs = m_form.menu().pageControl;
    // Pages to show are made visible before pages to hide are hidden, so a page named in both ends
    // up hidden.
    for (QWidget *page : targets.showPages)
        tabs->setTabVisible(tabs->indexOf(page), true);
    for (QWidget *page : targets.hidePages)
        tabs->setTabVisible(tabs->indexOf(page), false);
    if (e.adminId) {
        m_form.pages().statics.ui->Edit_AdminID->setText(*e.adminId);
        m_form.access().setAdminId(*e.adminId);
    }
    if (e.enableShapeDebug)
        m_terminalArea.setEnabled(true);
    // The effect says whether to hide, so the signal carries its inverse.
    if (e.hideTransmitted)
        emit transmittedShownChanged(!*e.hideTransmitted);
    for (QWidget *control : targets.showControls)
        control->show();
    // Adds only the wanted entries past the current count; a list with 4 items and 5 wanted gains
    // just the fifth.
    for (QComboBox *list : targets.oneSecondLists) {
        const QStringList items = itemsOf(list);
        const QStringList wanted = withOneSecondItem(items);
        for (qsizetype i = items.size(); i < wanted.size(); ++i)
            list->addItem(wanted.at(i));
    }
    // Set after every widget change, so a serviceModeChanged listener already finds the tabs,
    // controls and lists in their new state.
    if (e.serviceMode)
        m_form.access().setServiceMode(*e.serviceMode);
}

#include "moc_AccessLevelPanel.cpp"
