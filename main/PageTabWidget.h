#pragma once

#include <QTabBar>
#include <QTabWidget>

// The main window's pages (PageControl). Some pages are reached by a button
// while their tab stays hidden ("Create Map", "Parameters"); a hidden tab
// is then the current one. QTabBar draws its current tab last, on top,
// without asking whether it is visible, and a hidden tab's place is an
// empty box at the bar's left end: a squeezed piece of its caption showed
// there. The tab bar here draws nothing of a hidden tab.
class PageTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit PageTabBar(QWidget *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionTab *option, int tabIndex) const override;
};

class PageTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit PageTabWidget(QWidget *parent = nullptr);
};
