/*
 * Checks the main window's state right after it is built, against the design: its pages and their
 * captions, text lists, length limits, widgets hidden at start, accessible names, the history grid
 * and the change indicators. A single shared fixture serves the checks that only read the window.
 * Any test that shows, resizes, clicks, types into or otherwise changes the window builds its own
 * MainWindowFixture, so the order of the tests does not matter. Data-driven tests use Qt Test's
 * "_data" companions, one row per widget. TabDrawings stands in as the tab bar's style to record
 * what the bar paints.
 */
#include "MainWindowFixture.h"
#include "support/TestCase.h"

#include "main/ChangeIndicator.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Records the tabs a tab bar draws: their captions and places.
class TabDrawings final : public QProxyStyle
{
public:
    // Records both the whole-tab element and the label element, so a caption is caught whichever
    // of the two a style uses to paint it; then it passes the call on, so painting itself is
    // unchanged.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_TabBarTab || element == CE_TabBarTabLabel) {
            // Other controls can reach this call with a different option type; qstyleoption_cast
            // returns null for those, and they are skipped.
            if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option))
                drawn.append({tab->text, tab->rect});
        }
        // Painting is forwarded whether or not anything was recorded, so the proxy changes nothing
        // on screen.
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Mutable because drawControl is const; it grows on every repaint until the test clears it.
    mutable QList<std::pair<QString, QRect>> drawn;
};

} // namespace

// The window as it stands after creation: pages, captions, lists, limits,
// hidden controls, accessible names, the history grid and the indicators.
class TestMainWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    // One window for the checks that only read; tests that change the window
    // build their own.
    void initTestCase() { f = std::make_unique<MainWindowFixture>(); }
    // Destroys the shared window after the last test function, before the application object goes
    // away.
    void cleanupTestCase() { f.reset(); }

    // The click areas lie on their pictures' corners wherever the layout
    // centres the picture in its label: a service technician clicks the
    // picture, not the empty space beside it.
    void clickAreasLieOnTheirPictures_data()
    {
        // Name of the transparent click area, which is a child of the picture label.
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("picture");
        // An offset from the picture's drawn top-left corner, not from the label's, so the row
        // stays valid wherever alignment puts the picture.
        QTest::addColumn<QPoint>("inPicture");
        // Both connection areas sit on the same picture, one at each top corner; the picture is
        // 200 pixels wide when its pixmap is missing (see the fallback below), so x = 210 is on
        // its right edge.
        QTest::newRow("password: top-left") << "Shape_PassWord"
                                            << "Image_HowToConnect" << QPoint(5, 5);
        QTest::newRow("terminal: top-right") << "Shape_Debug"
                                             << "Image_HowToConnect" << QPoint(210, 5);
        QTest::newRow("region: the logo") << "Shape_Country"
                                          << "Image_Logo" << QPoint(150, 100);
    }

    // Finds which child lies under a point on the drawn picture and expects it to be the named
    // click area.
    void clickAreasLieOnTheirPictures()
    {
        QFETCH(QString, area);
        QFETCH(QString, picture);
        QFETCH(QPoint, inPicture);
        // Own window because it is resized and shown; the shared one stays unshown for the
        // read-only checks.
        MainWindowFixture own;
        // A window this wide makes the label wider than its picture, so a centred picture is
        // offset from the label's left edge.
        own.form->resize(1100, 760);
        own.form->show();
        // Layout geometry is settled only once the window is exposed; without the wait,
        // contentsRect could still hold the unlaid-out size.
        QVERIFY(QTest::qWaitForWindowExposed(own.form.get()));
        auto *label = own.form->findChild<QLabel *>(picture);
        QVERIFY(label);
        // With no pixmap loaded the label draws nothing, so a design size of 200x120 stands in for
        // where the picture would be.
        const QSize size = label->pixmap().isNull() ? QSize(200, 120) : label->pixmap().size();
        // Without at least 40 spare pixels, centring would barely move the picture, and an area
        // placed at the label's corner would pass as well.
        QVERIFY2(label->contentsRect().width() > size.width() + 40, "the label must be wider than its picture");
        const QRect drawn =
            QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, label->contentsRect());
        // childAt takes label coordinates and returns the deepest child there, or null when only
        // the label itself is under the point.
        QWidget *hit = label->childAt(drawn.topLeft() + inPicture);
        QVERIFY(hit);
        QCOMPARE(hit->objectName(), area);
    }

    // Builds its own window because it shows it and switches pages.
    void windowCaptionAndSize()
    {
        MainWindowFixture own;
        // Shadows the member so the body reads like the shared-window tests while acting on this
        // window.
        auto *f = &own;
        // The caption is compared exactly, version text included.
        QCOMPARE(f->form->windowTitle(), QStringLiteral("KORVEX (R210/215) Programming Tool (3.72)"));
        f->form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
        // Every page fits the design size.
        for (int i = 0; i < f->w<QTabWidget>("PageControl")->count(); ++i) {
            // Each page is made current in turn, because a larger page would only enlarge the
            // window once it is shown.
            f->w<QTabWidget>("PageControl")->setCurrentIndex(i);
            // Lets the layout respond to the page change before the size is read.
            QCoreApplication::processEvents();
            // The central widget must keep the 792x540 design size on every page, not only on the
            // first one.
            QCOMPARE(f->form->centralWidget()->size(), QSize(792, 540));
        }
        // After the loop the last page is still current, so these two read its size once more.
        QCOMPARE(f->form->centralWidget()->width(), 792);
        QCOMPARE(f->form->centralWidget()->height(), 540);
    }

    // "Create Map" and "Parameters" are reached by their buttons while their
    // tabs stay hidden: a hidden tab is then the current one, and the tab
    // bar must draw nothing of it (a squeezed piece of its caption showed at
    // the bar's left end).
    void hiddenCurrentTabIsNotDrawn_data()
    {
        // The button that opens a page whose tab is hidden.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        // Each row pairs a button with the page it should make current.
        QTest::newRow("Create Map") << "BitBtn_CreateMap"
                                    << "TabSheet_Map";
        QTest::newRow("Set Parameters") << "BitBtn_MapSetup"
                                        << "TabSheet_SetupMap";
    }

    // Opens a hidden page through its button, then repaints the tab bar and checks that nothing
    // belonging to a hidden tab was painted.
    void hiddenCurrentTabIsNotDrawn()
    {
        QFETCH(QString, button);
        QFETCH(QString, page);
        // Own window because it is shown, its tab bar's style is replaced and a button is clicked.
        MainWindowFixture own;
        own.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(own.form.get()));
        auto *pages = own.w<QTabWidget>("PageControl");
        // Lives on the stack; the tab bar is given back its default style at the end, before this
        // object is destroyed.
        TabDrawings style;
        // Only the tab bar gets the recording style; the rest of the window keeps its normal look.
        pages->tabBar()->setStyle(&style);
        // The click is what makes the hidden page current.
        own.w<QAbstractButton>(qPrintable(button))->click();
        // Handles any events queued by the click before the current page is read.
        QCoreApplication::processEvents();
        QCOMPARE(pages->currentWidget()->objectName(), page);
        // Confirms the setup reached the case under test: the current page's tab is hidden.
        QVERIFY(!pages->isTabVisible(pages->currentIndex()));

        // Clears what was recorded while showing and clicking, so only the repaint below is
        // judged.
        style.drawn.clear();
        // repaint paints right away, unlike update, so the list is filled when the next line reads
        // it.
        pages->tabBar()->repaint();
        // If the style were not in use, nothing would be recorded and the checks below would pass
        // without testing anything.
        QVERIFY(!style.drawn.isEmpty());
        // Captions of every hidden tab, not only the current one.
        QStringList hidden;
        for (int i = 0; i < pages->count(); ++i)
            if (!pages->isTabVisible(i))
                hidden << pages->tabText(i);
        // Each recorded tab is checked by caption and by rectangle.
        for (const auto &[text, rect] : style.drawn) {
            // A hidden tab's caption painted anywhere fails the test and names that caption.
            QVERIFY2(!hidden.contains(text), qPrintable(text));
            // An uncaptioned tab may be recorded only with an empty rectangle; a non-empty one
            // means a blank tab piece was painted on the bar.
            QVERIFY2(!text.isEmpty() || rect.isEmpty(), "a tab without caption drawn in a place");
        }
        // Hands the tab bar back to the application style before the proxy goes out of scope.
        pages->tabBar()->setStyle(nullptr);
    }

    // Reads the shared window: the order, object name, caption and tab visibility of each page,
    // and which page is current.
    void pagesInTabOrder()
    {
        auto *pages = f->w<QTabWidget>("PageControl");
        QVERIFY(pages);
        // Each entry holds the page's object name, its tab caption and whether the tab is visible.
        // Parameters and Create Map are reached only through their buttons.
        const QList<std::tuple<QString, QString, bool>> expected = {
            {"TabSheet_Static", "Static data", true},    {"TabSheet_Admin", "Administrator", true},
            {"TabSheet_SetupMap", "Parameters", false},  {"TabSheet_Map", "Create Map", false},
            {"TabSheet_History", "Prog. History", true},
        };
        // Comparing the count first keeps expected.at(i) in range inside the loop.
        QCOMPARE(pages->count(), expected.size());
        for (int i = 0; i < pages->count(); ++i) {
            const auto &[name, caption, shown] = expected.at(i);
            QCOMPARE(pages->widget(i)->objectName(), name);
            QCOMPARE(pages->tabText(i), caption);
            QCOMPARE(pages->isTabVisible(i), shown);
        }
        // The window opens on Static data.
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet_Static"));
    }

    // One row per widget: the object name and the exact text expected, trailing spaces and doubled
    // spaces included.
    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Plain C strings keep the table short; they become QStrings as the rows are added.
        const QList<std::pair<const char *, const char *>> rows = {
            // Static data page
            {"GroupBox_Connection", "Connection and Status"},
            {"BitBtn_Connect", "Connect"},
            {"BitBtn_Disconnect", "Disconnect"},
            {"Panel_Connect", "Disconnected"},
            {"Label_AdminID", "Administrator ID : "},
            {"Label_ProgDate", "Date :"},
            {"GroupBox_StaticData", "Set Static Data"},
            {"Label_ID_Unit", "MMSI (Alert) :"},
            {"Label_ID_MMSI", "MMSI :"},
            {"Label_CallSign", "Call-Sign"},
            {"Label_ShipsName", "Vessel's / Divers's / Buoy's Name :"},
            {"Label_Destination", "Area of Activity :"},
            {"Label_Type", "Type:"},
            {"Label_RR_PA", "Reporting Rate :"},
            {"BitBtn_Save", "Save to Device"},
            {"GroupBox_HowToConnect", "How to connect"},
            {"Edit_A", "0"},
            {"Edit_B", "0"},
            {"Edit_C", "0"},
            {"Edit_D", "0"},
            // Administrator page
            {"GroupBox_Freq", "Proprietary Frequency Channel (ITU) : "},
            {"Label_Freq1", "156.825 MHz"},
            {"Label_Freq2", "161.525 MHz"},
            {"CheckBox_AIS_ALT", "AIS-SART on AIS-Frequencies"},
            {"CheckBox_DSC_Alert", "DSC Alert"},
            {"Button1", "Set ship's MMSI (Motherships)"},
            {"GroupBox_Bracket", "Bracket Allocation (Information only)"},
            {"Label_TamperKey", "Bracket No.:"},
            {"RadioButton_TamperAutoReset", "Auto.Reset"},
            {"RadioButton_TamperManReset", "Manual-Reset"},
            {"Label70", "Please insert Korvex into desired Bracket !"},
            {"GroupBox_Security", "Security-Encyption"},
            {"Label_StanagKey", "AES-128 Key:"},
            {"CheckBox_Security_en", "Enabled"},
            {"RadioButton_STANAG", "STANAG 4668"},
            {"RadioButton_KVX", "M400"},
            {"RadioGroup_SupplyType", "Type of Power-Supply"},
            {"GroupBox_BracketUsage", "Bracket Usage"},
            {"RadioButton_BracketUsage0", "No Bracket or \"Can turn-off in bracket\""},
            {"RadioButton_BracketUsage1", "Turn-off in Bracket prohibited"},
            {"GroupBox_DeviceType", "Device-Type"},
            {"RadioButton_DT0", "Korvex"},
            {"RadioButton_DT1", "Anchorlink"},
            {"RadioButton_DT2", "Deepmark"},
            {"RadioButton_DT3", "Alertmark"},
            {"RadioButton_DT4", "Drillmode"},
            {"RadioButton_DT5", "Radiocheck"},
            {"GroupBox_Identifiers", "Identifiers"},
            {"Label_Serial1", "MMSI  (Alert) :"},
            {"Label_Serial2", "MMSI :"},
            {"Label_IMO", "Group - ID :"},
            {"GroupBox_TamperSources", "Enable Tamper Sources"},
            {"CheckBox_GPS_Tamp_en", "GPS-Tamp."},
            {"CheckBox_SupplyTamper", "Supply Tamp."},
            {"CheckBox_Bracket_Tamper", "Bracket Tamp."},
            {"CheckBox_BTM_en", "BTLE-MobileComm"},
            {"CheckBox_CS_en", "Carrier-Sense"},
            {"CheckBox_HF_HiPwr", "HF-High-Power"},
            {"CheckBox_Msg27", "Msg. 27 (Long-Range)"},
            {"GroupBox_Satellite", "Satellite E-Mail Address"},
            {"GroupBox_MarPin", "MarPin (TM) Settings"},
            {"CheckBox_MarPin", "enabled"},
            {"Label_MarPin_MO", "Moving-Interval:"},
            {"Label_MarPin_NM", "Non-Moving-Interval:"},
            {"Label_ASM1_Caption", "ASM-Freq 1:"},
            {"Label_ASM2_Caption", "ASM-Freq 2:"},
            {"GroupBox_MapManagement", "Reporting- and Map-Management"},
            {"BitBtn_MapSetup", "Set Parameters"},
            {"BitBtn_CreateMap", "Create Map"},
            {"GroupBox_Track", "GPS-Track"},
            {"BitBtn_DownloadTrack", "Download"},
            {"BitBtn_TrackDel", "Delete"},
            {"Label_TrackData", "No Data"},
            {"Label_Loading", "Loading..."},
            {"GroupBox_UserSettings", "User-Settings"},
            {"Button_SettingSave", "Save"},
            {"Button_SettingLoad", "Load"},
            {"Button_Get_Admin", "Read-out Device"},
            {"Button_Save_Admin", "Save to Device"},
            {"BitBtn_Factory", "Factory Reset"},
            {"Button_SetTrack", "Track =>"},
            {"Button_TeachIn", "Do Bracket Teach-In"},
            // Parameters page
            {"Edit_ProxRadius", "3"},
            {"Edit_GeoRadius", "6"},
            {"ComboBox_ProxDist", "2"},
            {"ComboBox_RepRate_D", "2"},
            {"GroupBox_Sat_Hali", "Satellite Interval"},
            {"CheckBox_Sat_Enable", "Enable"},
            {"GroupBox_Thuraya", "Thuraya Satellite Number"},
            {"BitBtn1", "Save"},
            {"BitBtn_Map_OK", "Cancel"},
            {"BitBtn_GetProx", "Cancel"},
            {"BitBtn_GetFence", "Cancel"},
            // Create Map page
            {"BitBtn_EditMap", "Edit Map-Data  (HDD)"},
            {"BitBtn_ProgMap", "Program Map (HDD  to  Korvex)"},
            {"BitBtn_VerifyMap", "Verify Map (Korvex  with HDD)"},
            {"Label_VerifyMap_OK", "Korvex map verify: OK !"},
            {"Label_VerifyMap_Fail", "Korvex has different map !"},
            {"Label_ChkSum_HDD", "Check-Sum (HDD):"},
            {"Label_ChkSum_KRV", "Check-Sum (KRV):"},
            {"BitBtn_Create_OK", "Back to Admin"},
            {"GroupBox_Safe", "Map-Data Summary "},
            {"Label_TrackPage", "GPS-Track-Page :"},
            {"Edit_TrackPage", "0,000"},
            // Prog. History page
            {"Button_History", "Read History"},
        };
        // Each row is named after its widget, so a failure names the widget; captions are read as
        // UTF-8 so any non-ASCII text stays intact.
        for (const auto &[name, caption] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption);
    }

    // The shared window is enough, since captions are only read.
    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        const QWidget *widget = f->form->findChild<QWidget *>(name);
        // A missing widget fails with its name, instead of crashing on a null pointer.
        QVERIFY2(widget, qPrintable(name));
        // captionOf from the test support gives the text compared here, so one check covers
        // buttons, labels, group boxes and edits alike.
        QCOMPARE(captionOf(widget), caption);
    }

    // Each note's text is given line by line, in the order the lines are shown.
    void notes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        // The rows keep each line's trailing spaces, since a split line is compared whole.
        QTest::newRow("Memo2") << "Memo2"
                               << QStringList{"Frequency channels according to ", "ITU-R M. 1084-4, 2001 (Marine ",
                                              "VHF Band)", "Device transmits by alternating ", "these two channels."};
        QTest::newRow("Memo_F_SOG") << "Memo_F_SOG" << QStringList{"Reporting Speed ",       "dependent: f(SOG)",
                                                                   "==================",     "SOG < 2 kn      60 sec",
                                                                   "SOG 2..5 kn     10 sec", "SOG 5..10 kn     6 sec",
                                                                   "SOG > 10 kn      2 sec"};
        QTest::newRow("Memo3") << "Memo3"
                               << QStringList{"Battery operating time (full charged):", "=============================",
                                              ">120 h @ reporting: 60 sec...30 min", "> 36 h  @ reporting: 6..30 sec",
                                              "> 24 h  @ reporting: 2 sec"};
        QTest::newRow("Memo4") << "Memo4"
                               << QStringList{"Thuraya SMS number", "Enter the target number",
                                              "incl. country code without \"+\"", "e.g 49156012345 "};
    }

    // Notes must be read-only and hold exactly the expected lines.
    void notes()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        const auto *memo = f->form->findChild<QPlainTextEdit *>(name);
        QVERIFY(memo);
        QVERIFY(memo->isReadOnly());
        // Splitting on newlines compares line by line, so a wrong break or a stray space shows up
        // as one differing entry.
        QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')), lines);
    }

    // Checks the fixed interval lists, item by item, and that each opens with nothing chosen.
    void fixedLists()
    {
        // The eleven reporting intervals shared by three lists, from f(SOG) down to 2 seconds.
        const QStringList intervals = {"f(SOG)", "30 min", "15 min", "10 min", "5 min", "3 min",
                                       "60 sec", "30 sec", "10 sec", "6 sec",  "2 sec"};
        // All three lists carry the same items and start with no selection.
        for (const char *name : {"ComboBox_RepR_T", "ComboBox_ProxTime", "ComboBox_RR_PA"}) {
            const auto *list = f->w<QComboBox>(name);
            QCOMPARE(itemsOf(list), intervals);
            // An index of -1 means nothing is chosen, so the list shows its placeholder until the
            // device is read.
            QCOMPARE(list->currentIndex(), -1);
        }
        // The first satellite interval is expected with a trailing space, exactly as stored.
        QCOMPARE(itemsOf(f->w<QComboBox>("ComboBox_RepSat_T")),
                 (QStringList{"360 min ", "240 min", "120 min", "60 min", "30 min", "15 min", "10 min", "5 min"}));
        QCOMPARE(itemsOf(f->w<QComboBox>("ComboBox_RepT_MarPin_MO")), (QStringList{"2 min", "5 min", "10 min"}));
        QCOMPARE(itemsOf(f->w<QComboBox>("ComboBox_RepT_MarPin_NM")),
                 (QStringList{"2 min", "5 min", "10 min", "20 min", "30 min"}));
        // These lists also start with nothing chosen.
        for (const char *name : {"ComboBox_RepSat_T", "ComboBox_RepT_MarPin_MO", "ComboBox_RepT_MarPin_NM"})
            QCOMPARE(f->w<QComboBox>(name)->currentIndex(), -1);
        // Only the first entry is fixed; any saved settings come after Default.
        QCOMPARE(itemsOf(f->w<QComboBox>("ComboBox_UserSettings")).value(0), QStringLiteral("Default"));

        // The three distances of the design plus the two the device also reports.
        for (const char *name : {"ComboBox_ProxDist", "ComboBox_RepRate_D"})
            QCOMPARE(itemsOf(f->w<QComboBox>(name)).mid(0, 3), (QStringList{"2", "1", "0.5"}));
    }

    // Spot-checks the ship-type list: its length, its two ends and a few entries in between, each
    // shown as "code = description".
    void shipTypes()
    {
        const QStringList types = itemsOf(f->w<QComboBox>("ComboBox_Type"));
        // 24 entries, so index 19 and the last one are both in range.
        QCOMPARE(types.size(), 24);
        QCOMPARE(types.first(), QStringLiteral("030 = Vessel - Fishing"));
        QCOMPARE(types.at(7), QStringLiteral("037 = Vessel - Pleasure craft"));
        QCOMPARE(types.at(10), QStringLiteral("040 = High Speed Craft"));
        QCOMPARE(types.at(19),
                 QStringLiteral("058 = Medical transports (as defined in the 1949 Geneva Conventions and Additional "
                                "Protocols)"));
        QCOMPARE(types.last(), QStringLiteral("200 = DGLL"));
    }

    // The four channel lists share one set of 122 entries; it is spot-checked by its ends and by
    // index 28.
    void channelLists()
    {
        for (const char *name : {"ComboBox_Freq1", "ComboBox_Freq2", "ComboBox_ASM1", "ComboBox_ASM2"}) {
            const QStringList items = itemsOf(f->w<QComboBox>(name));
            QCOMPARE(items.size(), 122);
            QCOMPARE(items.first(), QStringLiteral("1001"));
            QCOMPARE(items.at(28), QStringLiteral("1060"));
            QCOMPARE(items.last(), QStringLiteral("3007"));
        }
        // Each list starts on a chosen channel, unlike the interval lists, which start empty.
        QCOMPARE(f->w<QComboBox>("ComboBox_Freq1")->currentText(), QStringLiteral("2076"));
        QCOMPARE(f->w<QComboBox>("ComboBox_Freq2")->currentText(), QStringLiteral("2078"));
        QCOMPARE(f->w<QComboBox>("ComboBox_ASM1")->currentText(), QStringLiteral("2016"));
        QCOMPARE(f->w<QComboBox>("ComboBox_ASM2")->currentText(), QStringLiteral("2016"));
        // The frequency labels next to the lists show text consistent with the channels chosen at
        // start.
        QCOMPARE(f->w<QLabel>("Label_ASM1")->text(), QStringLiteral("156.800 MHz"));
        QCOMPARE(f->w<QLabel>("Label_ASM2")->text(), QStringLiteral("156.800 MHz"));
    }

    // One row per edit: the expected maximum length and whether it starts read-only.
    void limits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("readOnly");
        // The identifier edits take nine characters and cannot be typed into at start.
        QTest::newRow("Edit_ID_Unit") << "Edit_ID_Unit" << 9 << true;
        QTest::newRow("Edit_ID_MMSI") << "Edit_ID_MMSI" << 9 << true;
        QTest::newRow("Edit_ID_Group") << "Edit_ID_Group" << 9 << true;
        QTest::newRow("Edit_CallSign") << "Edit_CallSign" << 7 << false;
        QTest::newRow("Edit_ShipsName") << "Edit_ShipsName" << 20 << false;
        QTest::newRow("Edit_Destination") << "Edit_Destination" << 20 << false;
        QTest::newRow("Edit_Serial1") << "Edit_Serial1" << 9 << false;
        QTest::newRow("Edit_Serial2") << "Edit_Serial2" << 9 << false;
        QTest::newRow("Edit_IMO") << "Edit_IMO" << 9 << false;
        QTest::newRow("Edit_Thuraya_Number") << "Edit_Thuraya_Number" << 30 << false;
        // 32767 is QLineEdit's default maximum length, so these three have no limit set of their
        // own.
        QTest::newRow("Edit_TamperKey") << "Edit_TamperKey" << 32767 << true;
        QTest::newRow("Edit_AdminID") << "Edit_AdminID" << 32767 << true;
        QTest::newRow("Edit_ProgDate") << "Edit_ProgDate" << 32767 << true;
    }

    // The shared window is used, since the limits are only read.
    void limits()
    {
        QFETCH(QString, name);
        QFETCH(int, maxLength);
        QFETCH(bool, readOnly);
        // findChild also checks the type: a widget of that name that is not a QLineEdit gives null
        // and fails here.
        const auto *edit = f->form->findChild<QLineEdit *>(name);
        QVERIFY(edit);
        QCOMPARE(edit->maxLength(), maxLength);
        QCOMPARE(edit->isReadOnly(), readOnly);
    }

    // Builds its own window because typing changes the edit.
    void thurayaNumberTakesDigitsOnly()
    {
        MainWindowFixture own;
        auto *f = &own;
        auto *edit = f->w<QLineEdit>("Edit_Thuraya_Number");
        // The typed text mixes a plus sign, a space and a letter with digits; only the digits 4,
        // 9, 1, 5 and 6 are kept, in order.
        QTest::keyClicks(edit, QStringLiteral("+49 15a6"));
        QCOMPARE(edit->text(), QStringLiteral("49156"));
    }

    // The first group of rows expects widgets hidden at start, the second expects widgets not
    // hidden.
    void hiddenAtStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hidden");
        // Device-dependent controls, the battery pictures, the progress bars and the result labels
        // all start hidden.
        for (const char *name : {"Edit_ID_Unit",
                                 "Label_ID_Unit",
                                 "Edit_ID_Group",
                                 "ComboBox_RR_PA",
                                 "Label_RR_PA",
                                 "Edit_A",
                                 "Edit_B",
                                 "Edit_C",
                                 "Edit_D",
                                 "Image_Accu_0",
                                 "Image_Accu_025",
                                 "Image_Accu_050",
                                 "Image_Accu_075",
                                 "Image_Accu_100",
                                 "Label_AkkuCap",
                                 "CheckBox_DSC_Alert",
                                 "Button1",
                                 "GroupBox_Bracket",
                                 "RadioButton_TamperAutoReset",
                                 "RadioButton_TamperManReset",
                                 "Label70",
                                 "GroupBox_DeviceType",
                                 "Edit_Serial1",
                                 "CheckBox_Msg27",
                                 "GroupBox_Satellite",
                                 "GroupBox_MarPin",
                                 "BitBtn_Factory",
                                 "Button_SetTrack",
                                 "Button_TeachIn",
                                 "Label_TrackData",
                                 "GroupBox_Sat_Hali",
                                 "GroupBox_Thuraya",
                                 "Memo_F_SOG",
                                 "Memo4",
                                 "CheckBox_ProxEnable",
                                 "CheckBox_FenceEnable",
                                 "BitBtn_GetProx",
                                 "BitBtn_GetFence",
                                 "Label_VerifyMap_OK",
                                 "Label_VerifyMap_Fail",
                                 "Memo_ChkSum_HDD",
                                 "Memo_ChkSum_KRV",
                                 "GroupBox_Safe",
                                 "ProgressBar_Save",
                                 "ProgressBar_Connect"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        // These widgets show as soon as the window is shown.
        for (const char *name : {"CheckBox_Bracket_Tamper", "BitBtn_Save", "Memo3", "Memo2", "CheckBox_AIS_ALT",
                                 "Edit_Serial2", "GroupBox_TamperSources", "Button_Save_Admin", "Button_Get_Admin"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
    }

    // isHidden reports only an explicit hide, so this works on the shared window, which is never
    // shown: unhidden children of an unshown window report false.
    void hiddenAtStart()
    {
        QFETCH(QString, name);
        QFETCH(bool, hidden);
        const QWidget *widget = f->form->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->isHidden(), hidden);
    }

    // Checks the choices and ranges the controls start with on the shared window.
    void initialChoices()
    {
        QVERIFY(f->w<QRadioButton>("RadioButton_TamperAutoReset")->isChecked());
        QVERIFY(f->w<QRadioButton>("RadioButton_STANAG")->isChecked());
        QVERIFY(f->w<QRadioButton>("RadioButton_BracketUsage0")->isChecked());
        QVERIFY(f->w<QRadioButton>("RadioButton_Supply1")->isChecked());
        QVERIFY(f->w<QCheckBox>("CheckBox_CS_en")->isChecked());
        QVERIFY(f->w<QCheckBox>("CheckBox_HF_HiPwr")->isChecked());
        QVERIFY(!f->w<QCheckBox>("CheckBox_AIS_ALT")->isChecked());
        // The placeholder is what a list shows while its index is -1.
        QVERIFY(f->w<QComboBox>("ComboBox_ProxTime")->placeholderText() == QStringLiteral("-"));
        QVERIFY(f->w<QComboBox>("ComboBox_RepR_T")->placeholderText() == QStringLiteral("-"));
        // The connection and save bars both run to 30.
        QCOMPARE(f->w<QProgressBar>("ProgressBar_Connect")->maximum(), 30);
        QCOMPARE(f->w<QProgressBar>("ProgressBar_Save")->maximum(), 30);
        // The six level bars run from 0 to 100 and stand upright.
        for (const char *name : {"ProgressBar_P3", "ProgressBar_P4", "ProgressBar_P5", "ProgressBar_P0",
                                 "ProgressBar_P1", "ProgressBar_P2"}) {
            QCOMPARE(f->w<QProgressBar>(name)->maximum(), 100);
            QCOMPARE(f->w<QProgressBar>(name)->orientation(), Qt::Vertical);
        }
        // The terminal click area starts disabled.
        QVERIFY(!f->w<QWidget>("Shape_Debug")->isEnabled());
    }

    // Builds its own window because FormShow changes the menu and the edits.
    void menus()
    {
        MainWindowFixture own;
        auto *f = &own;
        const QList<QAction *> top = f->form->menuBar()->actions();
        // Three top-level menus, in the order File, Help, Settings.
        QCOMPARE(top.size(), 3);
        QCOMPARE(top.at(0)->text(), QStringLiteral("File"));
        QCOMPARE(top.at(1)->text(), QStringLiteral("Help"));
        QCOMPARE(top.at(2)->text(), QStringLiteral("Settings"));
        const QList<QAction *> file = top.at(0)->menu()->actions();
        QCOMPARE(file.size(), 3);
        QCOMPARE(file.at(0)->text(), QStringLiteral("Update"));
        QCOMPARE(file.at(1)->text(), QStringLiteral("Device Info"));
        QCOMPARE(file.at(2)->text(), QStringLiteral("Exit"));
        // The administrator level enables "Update"; "Device Info" waits for the first showing.
        QVERIFY(file.at(0)->isEnabled());
        QVERIFY(!file.at(1)->isVisible());
        QVERIFY(!file.at(1)->isEnabled());
        // FormShow runs the steps taken when the window first appears; it is called directly so
        // that no real showing is needed.
        f->form->FormShow();
        QVERIFY(file.at(1)->isVisible());
        QVERIFY(file.at(1)->isEnabled());
        // After showing, the second identifier can be edited.
        QVERIFY(!f->w<QLineEdit>("Edit_Serial2")->isReadOnly());
        // The date held by the access object and the one in the date edit must agree and must not
        // be empty.
        QCOMPARE(f->form->access().progDate(), f->w<QLineEdit>("Edit_ProgDate")->text());
        QVERIFY(!f->form->access().progDate().isEmpty());
    }

    // Every control can be found by the caption or label a user sees.
    void accessibleNames()
    {
        // Walks every descendant widget of the window, not only the direct children.
        for (QWidget *widget : f->form->findChildren<QWidget *>()) {
            // Only controls a user works with need an accessible name; labels and plain containers
            // are skipped.
            const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
                              || qobject_cast<QComboBox *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
                              || qobject_cast<QTableWidget *>(widget) || qobject_cast<QProgressBar *>(widget)
                              || qobject_cast<QGroupBox *>(widget);
            // Unnamed widgets and those named with a qt_ prefix are parts Qt creates inside other
            // widgets, so they are skipped.
            if (!control || widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // Each named control needs some accessible name; a failure names the widget.
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
            // A button with text must use that same text as its name, so a screen reader reads
            // what is shown.
            if (const auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->text().isEmpty())
                QVERIFY2(widget->accessibleName() == button->text(), qPrintable(widget->objectName()));
            // Group titles are trimmed first, since several end in spaces, for example
            // "Proprietary Frequency Channel (ITU) : ".
            if (const auto *group = qobject_cast<QGroupBox *>(widget))
                QVERIFY2(widget->accessibleName() == group->title().trimmed(), qPrintable(widget->objectName()));
        }
        // A label with a buddy gives that buddy its name, so an edit is found by its label's exact
        // text.
        for (const QLabel *label : f->form->findChildren<QLabel *>())
            if (label->buddy())
                QVERIFY2(label->buddy()->accessibleName() == label->text(), qPrintable(label->objectName()));
    }

    // Reads the shared window's history grid: its size, column widths, header row and row labels.
    void historyGrid()
    {
        const auto *grid = f->w<QTableWidget>("StringGrid_History");
        QCOMPARE(grid->columnCount(), 4);
        // One header row plus 33 labelled rows gives 34.
        QCOMPARE(grid->rowCount(), 34);
        // The label column is 130 wide; each of the three programming columns is 182.
        const QList<int> widths = {130, 182, 182, 182};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(grid->columnWidth(c), widths.at(c));
        // Row 0 is the header: an empty corner, then the three programmings, newest first.
        QCOMPARE(grid->item(0, 0)->text(), QString());
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Programming #1 (actual)"));
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("Programming #2"));
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("Programming #3"));
        const QStringList labels = {"Date",
                                    "Admin-ID",
                                    "MMSI (Alert)",
                                    "MMSI",
                                    "Group-ID",
                                    "Name",
                                    "Call-Sign",
                                    "Area",
                                    "Ship Type",
                                    "Coastal Zone",
                                    "Geofence Zone",
                                    "High Sea Reporting (d)",
                                    "High Sea Reporting (t)",
                                    "Coastal Reporting (d)",
                                    "Coastal Reporting (t)",
                                    "Type of Supply",
                                    "Bracket Tamper",
                                    "Power Tamper",
                                    "GPS Tamper",
                                    "Turn-off in Bracket",
                                    "Bracket Tamper-Key",
                                    "Freq. A",
                                    "Freq. B",
                                    "AIS-SART Alerting",
                                    "Firmware-Version",
                                    "Map-Version",
                                    "Carrier-Sense",
                                    "AIS-Msg.27",
                                    "MarPin",
                                    "MarPin Mov.Int.",
                                    "MarPin Non-Mov.Int.",
                                    "MarPin ASM-Freq.1",
                                    "MarPin ASM-Freq.2"};
        // Row r holds label r - 1, so row 1 is Date and row 33 is MarPin ASM-Freq.2.
        for (int r = 1; r <= 33; ++r) {
            QCOMPARE(grid->item(r, 0)->text(), labels.at(r - 1));
            // The labels cannot be edited.
            QVERIFY(!(grid->item(r, 0)->flags() & Qt::ItemIsEditable));
            // Only the first value column is checked for being editable.
            QVERIFY(grid->item(r, 1)->flags() & Qt::ItemIsEditable); // value cells are editable
        }
    }

    // Checks that the window has 18 indicators, all off and of the same kind, and that the four
    // pictures differ.
    void indicatorsDisabledWithFourDistinctPictures()
    {
        const QList<ChangeIndicator *> indicators = f->form->changeIndicators();
        // The window's list must hold 18 indicators.
        QCOMPARE(indicators.size(), 18);
        QStringList names;
        for (const ChangeIndicator *indicator : indicators) {
            QVERIFY(!indicator->isEnabled());
            QVERIFY(indicator->isCheckable());
            QVERIFY(indicator->autoRaise());
            names.append(indicator->objectName());
        }
        // If two indicators shared a name, the count would fall below 18 here.
        names.removeDuplicates();
        QCOMPARE(names.size(), 18);

        using P = ChangeIndicator::Picture;
        // The four pictures an indicator can show.
        const QList<P> all = {P::Up, P::Disabled, P::Down, P::HeldDown};
        // Compares each pair once, six pairs for four pictures; toImage compares their pixels, so
        // two separate pixmaps with identical content still fail.
        for (int i = 0; i < all.size(); ++i)
            for (int j = i + 1; j < all.size(); ++j)
                QVERIFY(ChangeIndicator::picture(all.at(i)).toImage() != ChangeIndicator::picture(all.at(j)).toImage());
    }

    // Builds its own window because verdicts, pressing and clicking change the indicators.
    void indicatorStatesAreIndependent()
    {
        MainWindowFixture own;
        auto *f = &own;
        auto *ship = f->w<ChangeIndicator>("SpeedButton_ShipName");
        auto *type = f->w<ChangeIndicator>("SpeedButton_Type");
        // An indicator starts on the Disabled picture.
        QCOMPARE(ship->currentPicture(), ChangeIndicator::Picture::Disabled);
        // true turns the indicator on and shows Down.
        ship->showVerdict(true);
        QCOMPARE(ship->currentPicture(), ChangeIndicator::Picture::Down);
        // A verdict on one indicator leaves the other one disabled.
        QVERIFY(!type->isEnabled());
        // false shows Up.
        type->showVerdict(false);
        QCOMPARE(type->currentPicture(), ChangeIndicator::Picture::Up);
        // The ship indicator is still on after the other indicator changed.
        QVERIFY(ship->isChecked());
        // Holding the button down switches to HeldDown; releasing it restores the state for the
        // click below.
        ship->setDown(true);
        QCOMPARE(ship->currentPicture(), ChangeIndicator::Picture::HeldDown);
        ship->setDown(false);
        // A click only toggles the picture.
        type->click();
        QVERIFY(type->isChecked());
        QVERIFY(ship->isChecked());
    }

private:
    // Created in initTestCase and released in cleanupTestCase; used only by tests that read the
    // window.
    std::unique_ptr<MainWindowFixture> f;
};

// The test class is declared in this .cpp with Q_OBJECT, so the moc output for this file has to be
// included after it.
KORVEX_TEST_MAIN(tst_mainwindow_layout, TestMainWindowLayout)
#include "tst_mainwindow_layout.moc"
