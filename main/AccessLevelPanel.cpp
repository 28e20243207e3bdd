#include "main/AccessLevelPanel.h"

#include "ui_UnitMain.h"

#include "main/AccessLevelEffects.h"
#include "main/ClickArea.h"
#include "main/UnitMain.h"
#include "main/UnitReset.h"

namespace {

QStringList itemsOf(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

} // namespace

AccessLevelPanel::AccessLevelPanel(TFormMain &form, DeviceSession &session)
    : QObject(&form), m_form(form), m_session(session)
{
    if (auto *area = m_form.findChild<ClickArea *>(QStringLiteral("Shape_PassWord")))
        connect(area, &ClickArea::clicked, this, &AccessLevelPanel::showPasswordWindow);
}

void AccessLevelPanel::setPasswordWindow(TFormReset *window)
{
    if (m_window)
        m_window->disconnect(this);
    m_window = window;
    if (m_window)
        connect(m_window, &TFormReset::levelChosen, this, &AccessLevelPanel::apply);
}

void AccessLevelPanel::showPasswordWindow()
{
    if (m_window)
        m_window->showModal();
}

void AccessLevelPanel::apply(AccessLevel level)
{
    const TAccessEffects &e = accessEffects(level);
    Ui::TFormMain &ui = *m_form.ui;

    if (e.adminMode)
        m_form.AdminMode = *e.adminMode;
    QTabWidget *pages = ui.PageControl;
    for (const QString &name : e.showTabs)
        pages->setTabVisible(pages->indexOf(pages->findChild<QWidget *>(name)), true);
    for (const QString &name : e.hideTabs)
        pages->setTabVisible(pages->indexOf(pages->findChild<QWidget *>(name)), false);
    if (e.adminId) {
        ui.Edit_AdminID->setText(*e.adminId);
        m_session.setAdminId(*e.adminId);
    }
    if (e.enableShapeDebug)
        if (auto *area = m_form.findChild<ClickArea *>(QStringLiteral("Shape_Debug")))
            area->setEnabled(true);
    if (e.hideTransmitted)
        emit transmittedShownChanged(!*e.hideTransmitted);
    for (const QString &name : e.showControls)
        if (auto *control = m_form.findChild<QWidget *>(name))
            control->show();
    for (const QString &name : e.oneSecondLists) {
        auto *list = m_form.findChild<QComboBox *>(name);
        if (!list)
            continue;
        const QStringList items = itemsOf(list);
        const QStringList wanted = withOneSecondItem(items);
        for (qsizetype i = items.size(); i < wanted.size(); ++i)
            list->addItem(wanted.at(i));
    }
    if (e.serviceMode && *e.serviceMode != m_form.ServiceMode) {
        m_form.ServiceMode = *e.serviceMode;
        emit serviceModeChanged(m_form.ServiceMode);
    }
}
