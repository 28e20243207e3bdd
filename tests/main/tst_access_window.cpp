/*
 * Drives the password window through the main window to check which access level each code
 * selects, and what each level shows, hides or enables: the administrator and service pages, the
 * factory controls, the one-second interval entry, the debug area and what the terminal shows.
 * Each test builds an AccessWindow, which wires a TFormReset over codes seeded into a temporary
 * folder to the main window fixture and a terminal. The tests then type codes the way a user would
 * and read widget and access state back. Codes must match exactly, and Cancel leaves the level as
 * it was.
 */
#include "support/SessionProbe.h"
#include "MainWindowFixture.h"
#include "support/TestCase.h"
#include "support/TestMetaTypes.h"

#include "config/AccessCodes.h"
#include "main/AccessLevelPanel.h"
#include "ui/ClickArea.h"
#include "main/FormValues.h"
#include "main/KeyFieldToggle.h"
#include "main/MainExchanges.h"
#include "main/UnitReset.h"
#include "support/TestAccessCodes.h"
#include "windows/UnitTerminal.h"
#include "support/MainForms.h"
#include "ui_UnitReset.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// These are the service and trace codes the seeded configuration accepts, as the first rows of
// codesChooseTheLevel show; a test that stores a different code builds its own AccessCodes.
const QString kServiceCode = testcodes::kService;
const QString kTraceCode = testcodes::kTrace;

// The main window with its password window, the access codes kept in a
// temporary configuration folder (the factory codes at the tests' count).
struct AccessWindow
{
    // Members are built in declaration order, so config exists before codes seeds it, and codes
    // exists before reset takes it. f is complete before the body runs, so the password window and
    // terminal can be attached to its form there.
    AccessWindow() : codes(testcodes::seeded(config.path()), testcodes::kIterations), reset(codes)
    {
        f.form->setPasswordWindow(&reset);
        f.form->setTerminal(&terminal);
    }

    // Types `code` into the password window and presses OK.
    void enter(const QString &code)
    {
        // Clearing first makes each call start from an empty field, because the window keeps the
        // text typed before (see fieldShowsHashesAndKeepsTheText).
        reset.ui->Edit_PassWord->clear();
        QTest::keyClicks(reset.ui->Edit_PassWord, code);
        // OK applies the level whether or not the window was shown, so tests that never call
        // show() still change the level here.
        reset.ui->BitBtn_OK->click();
    }

    // Gives the named widgets of the main window's pages, which every check below reads through.
    MainPageForms ui() { return pageForms(*f.form); }
    bool tabShown(QWidget *page)
    {
        return ui().window.PageControl->isTabVisible(ui().window.PageControl->indexOf(page));
    }
    // Takes the visibility of every tab in index order, so traceChangesNoTab can compare the state
    // before and after in one comparison.
    QList<bool> tabsShown()
    {
        QList<bool> shown;
        for (int i = 0; i < ui().window.PageControl->count(); ++i)
            shown << ui().window.PageControl->isTabVisible(i);
        return shown;
    }
    // The name must belong to a ClickArea on the form: the callers use the result without a null
    // check.
    ClickArea *area(const char *name) { return f.form->findChild<ClickArea *>(QLatin1String(name)); }

    QTemporaryDir config;
    AccessCodes codes;
    MainWindowFixture f;
    TFormReset reset;
    TFormTerminal terminal;
};

// These factory controls are hidden below the service level and shown once it is reached, as
// serviceOpensFactoryFunctions checks in both directions.
const char *kServiceControls[] = {"BitBtn_Factory", "Label_AkkuCap", "GroupBox_DeviceType", "GroupBox_Safe",
                                  "Button_SetTrack"};

} // namespace

// The password window and the levels it opens, and the key fields that are
// masked on screen.
class TestAccessWindow : public QObject
{
    Q_OBJECT

private slots:
    void codesChooseTheLevel_data();
    void codesChooseTheLevel();
    void serviceOpensFactoryFunctions();
    void serviceAddsOneSecondOnce();
    void lockHidesAdministratorPages();
    void serviceUndoesALock();
    void traceChangesNoTab();
    void cancelChangesNothing();
    void changedCodesAreReadFromTheConfigFolder();
    void fieldShowsHashesAndKeepsTheText();
    void clickAreaOpensTheWindowModally();
    void keyFieldsAreMaskedWithAShowAction_data();
    void keyFieldsAreMaskedWithAShowAction();
    void terminalShowsKeysOnlyAtTheServiceLevel();
};

void TestAccessWindow::codesChooseTheLevel_data()
{
    // Each row pairs a typed code with the level the window must report. Anything that is not
    // exactly a configured code yields Lock, including an empty field.
    QTest::addColumn<QString>("code");
    QTest::addColumn<AccessLevel>("level");
    QTest::newRow("service") << kServiceCode << AccessLevel::Service;
    QTest::newRow("trace") << kTraceCode << AccessLevel::Trace;
    QTest::newRow("empty") << QString() << AccessLevel::Lock;
    QTest::newRow("mistyped") << QStringLiteral("lanyard9kt") << AccessLevel::Lock;
    QTest::newRow("capital letter") << QStringLiteral("Lanyard9kit") << AccessLevel::Lock;
    // There is no trimming: one added space is enough to fall back to Lock.
    QTest::newRow("trailing blank") << kTraceCode + QLatin1Char(' ') << AccessLevel::Lock;
}

void TestAccessWindow::codesChooseTheLevel()
{
    QFETCH(QString, code);
    QFETCH(AccessLevel, level);
    AccessWindow w;
    QSignalSpy chosen(&w.reset, &TFormReset::levelChosen);
    w.reset.show();
    w.enter(code);
    // One OK press emits levelChosen exactly once. The chosen level then drives the effects
    // checked below: admin mode above Lock, service mode only at Service, and the admin tab and
    // debug area with admin mode. The terminal's transmitted lines are hidden only at Lock.
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].value<AccessLevel>(), level);
    QVERIFY(!w.reset.isVisible()); // OK closes the window
    QCOMPARE(w.f.form->access().adminMode(), level != AccessLevel::Lock);
    QCOMPARE(w.f.form->access().serviceMode(), level == AccessLevel::Service);
    QCOMPARE(w.tabShown(w.ui().adminPage), level != AccessLevel::Lock);
    QCOMPARE(w.area("Shape_Debug")->isEnabled(), level != AccessLevel::Lock);
    QCOMPARE(!w.terminal.transmittedShown(), level == AccessLevel::Lock);
}

void TestAccessWindow::serviceOpensFactoryFunctions()
{
    AccessWindow w;
    // The spy is created before the code is entered so that the single serviceModeChanged(true)
    // emission is caught.
    QSignalSpy serviceMode(&w.f.form->access(), &AccessState::serviceModeChanged);
    for (const char *name : kServiceControls)
        QVERIFY2(w.f.form->findChild<QWidget *>(QLatin1String(name))->isHidden(), name);
    w.enter(kServiceCode);
    QVERIFY(w.f.form->access().serviceMode());
    QCOMPARE(serviceMode.size(), 1);
    QCOMPARE(serviceMode[0][0].toBool(), true);
    QVERIFY(w.tabShown(w.ui().adminPage));
    QVERIFY(w.tabShown(w.ui().historyPage));
    for (const char *name : kServiceControls)
        QVERIFY2(!w.f.form->findChild<QWidget *>(QLatin1String(name))->isHidden(), name);
    // Service writes the administrator ID SERVICE both into the Static page field and into the
    // access state.
    QCOMPARE(w.ui().statics.Edit_AdminID->text(), QStringLiteral("SERVICE"));
    QCOMPARE(w.f.form->access().adminId(), QStringLiteral("SERVICE"));
    QVERIFY(w.area("Shape_Debug")->isEnabled());
    QVERIFY(w.terminal.transmittedShown());
    // A later write records the service name, not "USER".
    w.f.form->exchanges().showDefaults();
    w.ui().statics.Edit_ID_Unit->setText(QStringLiteral("970210001"));
    w.ui().statics.Edit_ID_MMSI->setText(QStringLiteral("887210001"));
    const StageResult staged =
        stageRecord(readFormValues(w.f.form->pages()), TDeviceData{}, w.f.form->access().adminId(), "now");
    QVERIFY2(staged.ok, qPrintable(staged.error));
    QCOMPARE(staged.adminId, QStringLiteral("SERVICE"));
}

void TestAccessWindow::serviceAddsOneSecondOnce()
{
    AccessWindow w;
    w.enter(kServiceCode);
    // Entering Service a second time must not add the entry again.
    w.enter(kServiceCode);
    for (QComboBox *list :
         {w.ui().parameters.ComboBox_RepR_T, w.ui().parameters.ComboBox_ProxTime, w.ui().statics.ComboBox_RR_PA}) {
        // Each of the three interval lists holds exactly 12 entries, with "1 sec" last at index
        // 11.
        QCOMPARE(list->count(), 12);
        QCOMPARE(list->itemText(11), QStringLiteral("1 sec"));
    }
    // "1 sec" stages as an interval of one second.
    w.f.form->exchanges().showDefaults();
    w.ui().statics.Edit_ID_Unit->setText(QStringLiteral("970210001"));
    w.ui().statics.Edit_ID_MMSI->setText(QStringLiteral("887210001"));
    w.ui().parameters.ComboBox_RepR_T->setCurrentIndex(11);
    w.ui().parameters.ComboBox_ProxTime->setCurrentIndex(11);
    // An empty admin ID is passed here; only the interval conversion is under test.
    const StageResult staged = stageRecord(readFormValues(w.f.form->pages()), TDeviceData{}, QString(), "now");
    QVERIFY2(staged.ok, qPrintable(staged.error));
    // Index 11 stages as 1 in both RepRate_Time and Prox_Time.
    QCOMPARE(staged.record.RepRate_Time, 1);
    QCOMPARE(staged.record.Prox_Time, 1);
}

void TestAccessWindow::lockHidesAdministratorPages()
{
    AccessWindow w;
    w.ui().statics.Edit_AdminID->setText(QStringLiteral("USER"));
    // The fixture starts at an administrator level (see cancelChangesNothing), so a wrong code
    // here is a change down to Lock. Only the administrator, map creation and parameters tabs are
    // hidden.
    w.enter(QStringLiteral("wrong"));
    QVERIFY(!w.f.form->access().adminMode());
    QVERIFY(!w.tabShown(w.ui().adminPage));
    QVERIFY(!w.tabShown(w.ui().createMapPage));
    QVERIFY(!w.tabShown(w.ui().parametersPage));
    // Nothing else changes.
    QVERIFY(w.tabShown(w.ui().staticPage));
    QVERIFY(w.tabShown(w.ui().historyPage));
    QVERIFY(!w.ui().statics.BitBtn_Save->isHidden());
    QVERIFY(w.ui().window.Update1->isEnabled());
    QCOMPARE(w.ui().statics.Edit_AdminID->text(), QStringLiteral("USER"));
    QVERIFY(!w.f.form->access().serviceMode());
    QVERIFY(!w.area("Shape_Debug")->isEnabled());
}

void TestAccessWindow::serviceUndoesALock()
{
    AccessWindow w;
    w.enter(kServiceCode);
    // An empty code locks: admin mode goes off, but service mode, the factory button and the
    // twelfth interval entry stay.
    w.enter(QString());
    // The lock keeps the service level's other effects.
    QVERIFY(!w.f.form->access().adminMode());
    QVERIFY(w.f.form->access().serviceMode());
    QVERIFY(!w.tabShown(w.ui().adminPage));
    QVERIFY(!w.ui().admin.BitBtn_Factory->isHidden());
    QCOMPARE(w.ui().parameters.ComboBox_RepR_T->count(), 12);
    // Entering Service again brings the admin tab back without showing the map creation tab.
    w.enter(kServiceCode);
    QVERIFY(w.f.form->access().adminMode());
    QVERIFY(w.tabShown(w.ui().adminPage));
    QVERIFY(!w.tabShown(w.ui().createMapPage)); // reached by its button only
}

void TestAccessWindow::traceChangesNoTab()
{
    AccessWindow w;
    // The snapshot is taken before the trace code, so the comparison shows that the level changed
    // no tab's visibility.
    const QList<bool> tabs = w.tabsShown();
    const int items = w.ui().parameters.ComboBox_RepR_T->count();
    w.enter(kTraceCode);
    QCOMPARE(w.tabsShown(), tabs);
    QVERIFY(w.area("Shape_Debug")->isEnabled());
    QVERIFY(w.terminal.transmittedShown());
    QVERIFY(w.f.form->access().adminMode());
    QVERIFY(!w.f.form->access().serviceMode());
    // Trace opens the debug area and the terminal's transmitted lines but leaves the factory
    // controls and the interval list as they were.
    QVERIFY(w.ui().admin.BitBtn_Factory->isHidden());
    QCOMPARE(w.ui().parameters.ComboBox_RepR_T->count(), items);
    // Unlike Service, Trace sets no administrator ID.
    QVERIFY(w.f.form->access().adminId().isEmpty());
}

void TestAccessWindow::cancelChangesNothing()
{
    AccessWindow w;
    QSignalSpy chosen(&w.reset, &TFormReset::levelChosen);
    w.reset.show();
    QTest::keyClicks(w.reset.ui->Edit_PassWord, QStringLiteral("wrong"));
    // Cancel hides the window without emitting levelChosen. The wrong text in the field is never
    // applied, so the starting admin level and its tab remain.
    w.reset.ui->BitBtn_Cancel->click();
    QVERIFY(!w.reset.isVisible());
    QCOMPARE(chosen.size(), 0);
    QVERIFY(w.f.form->access().adminMode());
    QVERIFY(w.tabShown(w.ui().adminPage));
}

void TestAccessWindow::changedCodesAreReadFromTheConfigFolder()
{
    QTemporaryDir config;
    {
        AccessCodes setter(testcodes::seeded(config.path()), testcodes::kIterations);
        QString error;
        QVERIFY2(setter.setCode(AccessLevel::Service, QStringLiteral("Harbour-7"), &error), qPrintable(error));
    }
    // This store is built from the bare folder path without seeding again, so it reads the code
    // setCode left there.
    AccessCodes codes(config.path(), testcodes::kIterations);
    MainWindowFixture f;
    TFormReset reset(codes);
    f.form->setPasswordWindow(&reset);
    // After the change the old service code is refused, and as a wrong code it also turns admin
    // mode off.
    reset.ui->Edit_PassWord->setText(kServiceCode);
    reset.ui->BitBtn_OK->click();
    QVERIFY(!f.form->access().serviceMode());
    QVERIFY(!f.form->access().adminMode());
    reset.ui->Edit_PassWord->setText(QStringLiteral("Harbour-7"));
    reset.ui->BitBtn_OK->click();
    QVERIFY(f.form->access().serviceMode());
    QVERIFY(f.form->access().adminMode());
}

void TestAccessWindow::fieldShowsHashesAndKeepsTheText()
{
    AccessWindow w;
    QLineEdit *field = w.reset.ui->Edit_PassWord;
    w.reset.show();
    QTest::keyClicks(field, QStringLiteral("vor"));
    // Each typed character shows as one '#', so the shown length follows the text length: 3
    // characters, then 5.
    QCOMPARE(field->displayText(), QStringLiteral("###"));
    QCOMPARE(field->accessibleName(), QStringLiteral("Enter Password :"));
    QTest::keyClicks(field, QStringLiteral("tx"));
    QCOMPARE(field->displayText(), QStringLiteral("#####"));
    w.reset.ui->BitBtn_OK->click();
    // Opened again, the window still holds the text typed before.
    w.reset.show();
    // After OK and a new show(), the field still holds the whole typed text, which equals the
    // trace code.
    QCOMPARE(field->text(), kTraceCode);
    QCOMPARE(field->displayText(), QStringLiteral("#####"));
    QCOMPARE(w.reset.windowTitle(), QStringLiteral("Password"));
}

void TestAccessWindow::clickAreaOpensTheWindowModally()
{
    AccessWindow w;
    bool wasModal = false;
    // The click opens the window with its own event loop, and the zero-delay timer fires inside
    // it. The callback records modality while the window is up, then types the trace code and
    // confirms so that mouseClick can return.
    QTimer::singleShot(0, &w.reset, [&] {
        wasModal = w.reset.isVisible() && w.reset.isModal();
        QTest::keyClicks(w.reset.ui->Edit_PassWord, kTraceCode);
        w.reset.ui->BitBtn_OK->click();
    });
    QTest::mouseClick(w.area("Shape_PassWord"), Qt::LeftButton);
    QVERIFY(wasModal);
    QVERIFY(!w.reset.isVisible());
    QVERIFY(w.terminal.transmittedShown());
}

void TestAccessWindow::keyFieldsAreMaskedWithAShowAction_data()
{
    QTest::addColumn<QString>("field");
    // The row names say which key each field holds; the field column is an object name looked up
    // on the form.
    QTest::newRow("AES-128 key") << "Edit_StanagKey";
    QTest::newRow("bracket key") << "Edit_TamperKey";
}

void TestAccessWindow::keyFieldsAreMaskedWithAShowAction()
{
    QFETCH(QString, field);
    AccessWindow w;
    // Defaults fill both key fields with 0x-prefixed text.
    w.f.form->exchanges().showDefaults();
    auto *edit = w.f.form->findChild<QLineEdit *>(field);
    const QString key = edit->text();
    QVERIFY(key.startsWith(QStringLiteral("0x")));
    // Password echo replaces every character, so "0x" cannot appear among the shown characters.
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QVERIFY(!edit->displayText().contains(QStringLiteral("0x")));

    // The toggle is a child of the edit. Its button flips the echo mode and swaps its accessible
    // name between "Show key" and "Hide key".
    auto *toggle = edit->findChild<KeyFieldToggle *>();
    QVERIFY(toggle);
    QToolButton *button = toggle->button();
    QVERIFY(button);
    QCOMPARE(button->accessibleName(), QStringLiteral("Show key"));
    button->click();
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    QCOMPARE(edit->displayText(), key);
    QCOMPARE(button->accessibleName(), QStringLiteral("Hide key"));
    button->click();
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(button->accessibleName(), QStringLiteral("Show key"));
    // Masking changes what is shown, never what is staged.
    QCOMPARE(field == QLatin1String("Edit_StanagKey") ? readFormValues(w.f.form->pages()).stanagKey
                                                      : readFormValues(w.f.form->pages()).tamperKey,
             key);
}

void TestAccessWindow::terminalShowsKeysOnlyAtTheServiceLevel()
{
    AccessWindow w;
    const QString key = QStringLiteral("0x1A2B,0x3C4D,0x5E6F,0x7081,0x92A3,0xB4C5,0xD6E7,0xF809");
    // This is a device answer carrying an eight-part key. The trailing carriage return ends the
    // line and is not shown.
    const QString answer = QStringLiteral("PKVX,RES,TAMPER,") + key + QStringLiteral(",A,1*00\r");
    w.enter(kTraceCode);
    w.f.feed(answer);
    // At Trace the received line appears with the key replaced by 0x**** after the command fields.
    QVERIFY(!w.terminal.lines().last().contains(key));
    QVERIFY(w.terminal.lines().last().startsWith(QStringLiteral("$PKVX,RES,TAMPER,0x****,")));
    // The trace level shows what is sent, its keys masked as well.
    SessionProbe::sendNMEA(*w.f.session, QStringLiteral("PKVX,SET,TAMPER,") + key + QStringLiteral(",A,1"));
    // Sent lines are shown with a "--> " prefix, and the key is masked in the same way.
    QVERIFY(w.terminal.lines().last().startsWith(QStringLiteral("--> $PKVX,SET,TAMPER,0x****,")));

    w.enter(kServiceCode);
    w.f.feed(answer);
    // At Service the same answer is shown whole: a '$' is put in front and the closing '\r' is
    // dropped by chopped(1).
    QCOMPARE(w.terminal.lines().last(), QLatin1Char('$') + answer.chopped(1));
}

KORVEX_TEST_MAIN(tst_access_window, TestAccessWindow)
#include "tst_access_window.moc"
