// The widgets the access levels change: gathered from the main window's
// form and resolved once, so that a level naming a widget the window does
// not have is caught when the window is made instead of skipped.

#include "MainWindowFixture.h"
#include "support/TestCase.h"
#include "support/TestMetaTypes.h"

#include "config/AccessLevelEffects.h"
#include "main/AccessLevelWidgets.h"
#include "support/MainForms.h"

namespace {

// Collects object names in list order, so comparing them with the effects' name lists checks order
// as well as membership.
QStringList namesOf(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *w : widgets)
        names << w->objectName();
    return names;
}

// The same for combo boxes, since the one-second interval lists are held as QComboBox pointers.
QStringList namesOf(const QList<QComboBox *> &lists)
{
    QStringList names;
    for (const QComboBox *list : lists)
        names << list->objectName();
    return names;
}

} // namespace

class TestAccessWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Each level reaches exactly the widgets its effects name, as pointers
    // of the form.
    void everyLevelResolvesToTheForm_data()
    {
        QTest::addColumn<AccessLevel>("level");
        QTest::newRow("service") << AccessLevel::Service;
        QTest::newRow("trace") << AccessLevel::Trace;
        QTest::newRow("lock") << AccessLevel::Lock;
    }

    void everyLevelResolvesToTheForm()
    {
        QFETCH(AccessLevel, level);
        MainWindowFixture f;
        const MainPageForms &ui = pageForms(*f.form);
        // accessLevelWidgets gathers the candidate widgets from the form's pages;
        // nullAccessWidgets reports null entries among them, and a complete form has none.
        const AccessLevelWidgets widgets = accessLevelWidgets(f.form->pages());
        QCOMPARE(nullAccessWidgets(widgets), QStringList{});
        QStringList faults;
        const TAccessEffects &e = accessEffects(level);
        // A name that resolves to no widget is appended to faults rather than skipped.
        const AccessLevelTargets t = resolveAccessTargets(e, widgets, faults);
        QCOMPARE(faults, QStringList{});
        // Each resolved list must match the effects' names one for one, in the same order.
        QCOMPARE(namesOf(t.showPages), e.showTabs);
        QCOMPARE(namesOf(t.hidePages), e.hideTabs);
        QCOMPARE(namesOf(t.showControls), e.showControls);
        QCOMPARE(namesOf(t.oneSecondLists), e.oneSecondLists);
        // Pages must be tabs of the main page control, and controls must sit inside the main
        // window, not in a separate top-level window.
        for (QWidget *page : t.showPages + t.hidePages)
            QVERIFY(ui.window.PageControl->indexOf(page) >= 0);
        for (QWidget *control : t.showControls)
            QCOMPARE(control->window(), f.form.get());
    }

    void serviceTargetsAreTheFormsWidgets()
    {
        MainWindowFixture f;
        const MainPageForms &ui = pageForms(*f.form);
        QStringList faults;
        const AccessLevelTargets t =
            resolveAccessTargets(accessEffects(AccessLevel::Service), accessLevelWidgets(f.form->pages()), faults);
        // The expected pointers come from the form's own page structures, so a different widget
        // with the same name would fail the comparison.
        QCOMPARE(t.showPages, (QList<QWidget *>{ui.adminPage, ui.historyPage}));
        QCOMPARE(t.hidePages, QList<QWidget *>{});
        QCOMPARE(t.showControls,
                 (QList<QWidget *>{ui.admin.BitBtn_Factory, ui.statics.Label_AkkuCap, ui.admin.GroupBox_DeviceType,
                                   ui.createMap.GroupBox_Safe, ui.admin.Button_SetTrack}));
        QCOMPARE(t.oneSecondLists, (QList<QComboBox *>{ui.parameters.ComboBox_RepR_T, ui.parameters.ComboBox_ProxTime,
                                                       ui.statics.ComboBox_RR_PA}));
        // faults is shared with the service call above, so it stays empty only if both levels
        // resolve fully.
        const AccessLevelTargets lock =
            resolveAccessTargets(accessEffects(AccessLevel::Lock), accessLevelWidgets(f.form->pages()), faults);
        QCOMPARE(lock.hidePages, (QList<QWidget *>{ui.adminPage, ui.createMapPage, ui.parametersPage}));
        QCOMPARE(faults, QStringList{});
    }

    // A misspelt name, or a name of the wrong kind of widget, is named
    // instead of skipped.
    void misspeltNamesAreCaught_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("among");
        QTest::newRow("page misspelt") << "showTabs"
                                       << "TabSheet_Admn"
                                       << "pages";
        QTest::newRow("hidden page misspelt") << "hideTabs"
                                              << "TabSheet_map"
                                              << "pages";
        QTest::newRow("control misspelt") << "showControls"
                                          << "BitBtn_Factroy"
                                          << "controls";
        // A page's name fails as a control, because controls are looked up only among the
        // controls.
        QTest::newRow("a page as a control") << "showControls"
                                             << "TabSheet_Admin"
                                             << "controls";
        QTest::newRow("list misspelt") << "oneSecondLists"
                                       << "ComboBox_RepRT"
                                       << "interval lists";
        // A real combo box that is not one of the interval lists is reported too.
        QTest::newRow("a list no level changes") << "oneSecondLists"
                                                 << "ComboBox_Type"
                                                 << "interval lists";
    }

    void misspeltNamesAreCaught()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, among);
        MainWindowFixture f;
        TAccessEffects e = accessEffects(AccessLevel::Service);
        // The pointer selects the list named by the row, so the one extra name goes into that
        // category.
        QStringList *names = kind == QLatin1String("showTabs")     ? &e.showTabs
                           : kind == QLatin1String("hideTabs")     ? &e.hideTabs
                           : kind == QLatin1String("showControls") ? &e.showControls
                                                                   : &e.oneSecondLists;
        names->append(name);
        // Every name before the appended one is valid, so that many must still resolve.
        const qsizetype resolvable = names->size() - 1;
        QStringList faults;
        const AccessLevelTargets t = resolveAccessTargets(e, accessLevelWidgets(f.form->pages()), faults);
        QCOMPARE(faults.size(), 1);
        // The fault quotes the bad name and says which set was searched, for example "among the
        // controls".
        QVERIFY2(faults[0].contains(QLatin1Char('"') + name + QLatin1Char('"')), qPrintable(faults[0]));
        QVERIFY2(faults[0].contains(QStringLiteral("among the ") + among), qPrintable(faults[0]));
        // The names that are right still reach their widgets.
        const qsizetype reached = kind == QLatin1String("showTabs")     ? t.showPages.size()
                                : kind == QLatin1String("hideTabs")     ? t.hidePages.size()
                                : kind == QLatin1String("showControls") ? t.showControls.size()
                                                                        : t.oneSecondLists.size();
        QCOMPARE(reached, resolvable);
    }

    // A widget the form does not deliver (a null entry) is named too.
    void nullEntriesAreCaught()
    {
        MainWindowFixture f;
        AccessLevelWidgets widgets = accessLevelWidgets(f.form->pages());
        // Inserting at index 1 makes the null entry 1; appending to the interval lists puts the
        // null at index 3, after the three entries already there.
        widgets.controls.insert(1, nullptr);
        widgets.intervalLists.append(nullptr);
        QCOMPARE(nullAccessWidgets(widgets),
                 (QStringList{QStringLiteral("Entry 1 of the access levels' controls is null."),
                              QStringLiteral("Entry 3 of the access levels' interval lists is null.")}));
        // Resolving still finds every named widget around the gaps.
        QStringList faults;
        // Resolving passes over the null entries without a fault, and all five service controls
        // are still found.
        const AccessLevelTargets t = resolveAccessTargets(accessEffects(AccessLevel::Service), widgets, faults);
        QCOMPARE(faults, QStringList{});
        QCOMPARE(t.showControls.size(), 5);
    }
};

KORVEX_TEST_MAIN(tst_access_widgets, TestAccessWidgets)
#include "tst_access_widgets.moc"
