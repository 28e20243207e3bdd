#include "main/PageTabWidget.h"

#include <QStyleOptionTab>

PageTabBar::PageTabBar(QWidget *parent) : QTabBar(parent) {}

void PageTabBar::initStyleOption(QStyleOptionTab *option, int tabIndex) const
{
    QTabBar::initStyleOption(option, tabIndex);
    if (isTabVisible(tabIndex))
        return;
    // Nothing to draw: no place, no caption, no icon.
    option->rect = QRect();
    option->text.clear();
    option->icon = QIcon();
    option->leftButtonSize = QSize();
    option->rightButtonSize = QSize();
}

PageTabWidget::PageTabWidget(QWidget *parent) : QTabWidget(parent)
{
    // Before any tab is added.
    setTabBar(new PageTabBar(this));
}

#include "moc_PageTabWidget.cpp"
