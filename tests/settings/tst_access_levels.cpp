/*
 * Tests the fixed table that accessEffects returns for each access level. The table lists the tabs
 * and controls each level shows or hides, the modes it sets and the interval lists that gain a
 * one-second entry. An unset optional or an empty list means the level leaves that setting alone,
 * which is how a lock keeps the effects of an earlier service level. A last case reads the main
 * window's .ui files and checks that every name the table uses is declared there.
 */
#include "device/FixedLists.h"
#include "config/AccessLevelEffects.h"
#include "support/TestCase.h"

#include <QFile>
#include <QTest>

namespace {

// The object names the main window's form declares.
// The main window's forms: the window's own and its five pages'; empty when
// one of them cannot be read.
QByteArray mainForm()
{
    // Concatenates the text of all six forms; if any one cannot be opened the whole result is
    // empty, which the caller treats as failure.
    QByteArray all;
    for (const char *name : {"UnitMain", "StaticPage", "AdminPage", "ParametersPage", "CreateMapPage", "HistoryPage"}) {
        QFile f(QStringLiteral(KORVEX_SOURCE_DIR "/main/") + QLatin1String(name) + QStringLiteral(".ui"));
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        all += f.readAll();
    }
    return all;
}

} // namespace

class TestAccessLevels : public QObject
{
    Q_OBJECT

private slots:
    void lockHidesThreeTabsAndClearsAdminModeOnly();
    void traceChangesNoTab();
    void serviceOpensFactoryFunctions();
    void oneSecondIsAddedOnce();
    void everyNamedPageAndControlExists();
};

void TestAccessLevels::lockHidesThreeTabsAndClearsAdminModeOnly()
{
    const TAccessEffects &e = accessEffects(AccessLevel::Lock);
    QCOMPARE(e.hideTabs, QStringList({"TabSheet_Admin", "TabSheet_Map", "TabSheet_SetupMap"}));
    // Lock sets adminMode to false explicitly; every other field checked below stays unset or
    // empty.
    QCOMPARE(e.adminMode, std::optional<bool>(false));
    // A service level entered before keeps its other effects.
    QVERIFY(!e.serviceMode.has_value());
    QVERIFY(!e.hideTransmitted.has_value());
    QVERIFY(!e.adminId.has_value());
    QVERIFY(e.showTabs.isEmpty());
    QVERIFY(e.showControls.isEmpty());
    QVERIFY(e.oneSecondLists.isEmpty());
    QVERIFY(!e.enableShapeDebug);
}

void TestAccessLevels::traceChangesNoTab()
{
    const TAccessEffects &e = accessEffects(AccessLevel::Trace);
    QVERIFY(e.showTabs.isEmpty());
    QVERIFY(e.hideTabs.isEmpty());
    QVERIFY(e.enableShapeDebug);
    QCOMPARE(e.hideTransmitted, std::optional<bool>(false));
    QVERIFY(!e.adminMode.has_value());
    QVERIFY(!e.serviceMode.has_value());
    QVERIFY(!e.adminId.has_value());
    QVERIFY(e.showControls.isEmpty());
    QVERIFY(e.oneSecondLists.isEmpty());
}

void TestAccessLevels::serviceOpensFactoryFunctions()
{
    const TAccessEffects &e = accessEffects(AccessLevel::Service);
    QCOMPARE(e.serviceMode, std::optional<bool>(true));
    QCOMPARE(e.adminMode, std::optional<bool>(true)); // undoes a lock
    QCOMPARE(e.showTabs, QStringList({"TabSheet_Admin", "TabSheet_History"}));
    QVERIFY(e.hideTabs.isEmpty());
    QCOMPARE(e.adminId, std::optional<QString>(QStringLiteral("SERVICE")));
    QVERIFY(e.enableShapeDebug);
    QCOMPARE(e.hideTransmitted, std::optional<bool>(false));
    QCOMPARE(e.showControls, QStringList({"BitBtn_Factory", "Label_AkkuCap", "GroupBox_DeviceType", "GroupBox_Safe",
                                          "Button_SetTrack"}));
    // These three combo boxes gain the one-second interval at service level.
    QCOMPARE(e.oneSecondLists, QStringList({"ComboBox_RepR_T", "ComboBox_ProxTime", "ComboBox_RR_PA"}));
}

void TestAccessLevels::oneSecondIsAddedOnce()
{
    // Takes the first kIntervalItemsAdmin items of the interval list as the starting list.
    const QStringList admin = intervalList().items.mid(0, kIntervalItemsAdmin);
    const QStringList once = withOneSecondItem(admin);
    // Adding one second gives exactly kIntervalItemsService items, the last being 1 sec.
    QCOMPARE(once.size(), kIntervalItemsService);
    QCOMPARE(once.last(), QStringLiteral("1 sec"));
    QCOMPARE(withOneSecondItem(once), once); // the service code entered again
    // The added position stages as one second.
    QCOMPARE(intervalList().valueAt(int(once.size()) - 1), std::optional<int>(1));
}

void TestAccessLevels::everyNamedPageAndControlExists()
{
    const QByteArray form = mainForm();
    QVERIFY(!form.isEmpty());
    // Every level's names are checked, including Lock's hidden tabs.
    for (AccessLevel level : {AccessLevel::Service, AccessLevel::Trace, AccessLevel::Lock}) {
        const TAccessEffects &e = accessEffects(level);
        // Each name must appear as a name="..." attribute; because the quotes enclose it, a longer
        // name that merely contains it does not count.
        for (const QString &name : e.showTabs + e.hideTabs + e.showControls + e.oneSecondLists)
            QVERIFY2(form.contains("name=\"" + name.toLatin1() + "\""), qPrintable(name));
    }
}

KORVEX_TEST_GUILESS_MAIN(tst_access_levels, TestAccessLevels)
#include "tst_access_levels.moc"
