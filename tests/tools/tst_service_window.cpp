/*
 * Tests the mothership window and the guards of the service commands through a main window fixture
 * whose line and timer are fakes. ServiceWindow gives the fixture its mothership window and an
 * open line. A test clicks a button, then runToEnd fires the timer tick by tick until the session
 * is idle. Each newly written sentence body goes to a callback, which may feed the device's reply.
 * sent() turns everything written into bare sentence bodies, and the fixture's recorded messages
 * and questions show what the user was told or asked.
 */
#include "support/SessionProbe.h"
#include "main/MainWindowFixture.h"
#include "support/TestCase.h"

#include "link/NmeaCodec.h"
#include "main/ServicePanel.h"
#include "windows/UnitDSC.h"
#include "ui_UnitDSC.h"
#include "support/MainForms.h"

#include <QLineEdit>

namespace {

// The main window and the mothership window on a fake line and timer.
struct ServiceWindow
{
    // The mothership window is registered before any click. The line starts open so commands get
    // past their open-line guard; commandsNeedAnOpenLine closes it again.
    ServiceWindow()
    {
        f.form->setMothershipWindow(&motherships);
        f.line->opened = true;
    }

    // Each written frame is cut before its first '*' and loses its first character, the '$', so
    // "$PKVX,GET,NSHID,2" followed by '*' and its checksum is compared as "PKVX,GET,NSHID,2".
    QStringList sent() const
    {
        QStringList bodies;
        for (const QByteArray &bytes : f.line->written)
            bodies << QString::fromLatin1(bytes).section(QLatin1Char('*'), 0, 0).mid(1);
        return bodies;
    }

    // Lets the exchange run to its end, the device answering nothing
    // unless `answer` says what.
    void runToEnd(const std::function<void(const QString &)> &answer = {})
    {
        // The loop stops after at most 200 ticks, so a session that never goes idle ends it
        // instead of hanging the test. before marks where this tick's writes begin, so answer sees
        // each sentence only once.
        for (int i = 0; i < 200 && f.session->isBusy(); ++i) {
            const qsizetype before = f.line->written.size();
            f.timer->fireNow();
            if (answer)
                for (qsizetype k = before; k < f.line->written.size(); ++k)
                    answer(QString::fromLatin1(f.line->written[k]).section(QLatin1Char('*'), 0, 0).mid(1));
        }
        // One more flush after the last tick, as the tests also do before reading the fixture's
        // messages.
        f.flush();
    }

    // Frames the body with its checksum and a CR and feeds it to the fixture as if the device had
    // sent it.
    void reply(const QString &body) { f.feed(nmea::withChecksum(body) + QLatin1Char('\r')); }

    // Declared before motherships, which is built from f's session, so f must exist first.
    MainWindowFixture f;
    TForm5 motherships{*f.session};
};

} // namespace

// The mothership window's failures and the guards of the service commands.
class TestServiceWindow : public QObject
{
    Q_OBJECT

private slots:
    void queriesFillTheWindowAndLockSaveMeanwhile();
    void notANumberKeepsTheWindowOpen();
    void unconfirmedSlotsKeepTheWindowOpen();
    void lateAnswersFillTheirFieldsUnlessTyped();
    void commandsNeedAnOpenLine_data();
    void commandsNeedAnOpenLine();
    void factoryResetAsksFirst();
    void factoryResetAsksWithNoAsDefault();
};

// Opening the window reads slots 0 to 7 in order, and only slot 2 answers here. Slot 5 keeps the
// earlier report and slot 0 stays empty. Both Save buttons stay disabled until the reading ends.
void TestServiceWindow::queriesFillTheWindowAndLockSaveMeanwhile()
{
    ServiceWindow w;
    // The device gives no answer for slot 5 now, yet its field shows this value when the reading
    // ends.
    SessionProbe::motherships(*w.f.session).report(5, QStringLiteral("211000066")); // from an earlier read
    pageForms(*w.f.form).admin.Button1->click();
    QVERIFY(w.motherships.isVisible());
    QVERIFY(!w.motherships.ui->Button1->isEnabled());
    QVERIFY(!pageForms(*w.f.form).admin.Button1->isEnabled());
    w.runToEnd([&](const QString &body) {
        if (body == QLatin1String("PKVX,GET,NSHID,2"))
            w.reply(QStringLiteral("PKVX,RES,NSHID,02,211000003"));
    });
    QStringList queries;
    for (int n = 0; n < 8; ++n)
        queries << QStringLiteral("PKVX,GET,NSHID,%1").arg(n);
    // Eight queries, each sent once although seven get no answer.
    QCOMPARE(w.sent(), queries);
    QCOMPARE(w.motherships.slotField(2)->text(), QStringLiteral("211000003"));
    QCOMPARE(w.motherships.slotField(5)->text(), QStringLiteral("211000066"));
    QCOMPARE(w.motherships.slotField(0)->text(), QString());
    QVERIFY(w.motherships.ui->Button1->isEnabled());
    QVERIFY(pageForms(*w.f.form).admin.Button1->isEnabled());
    QVERIFY(w.f.messages.isEmpty());
}

void TestServiceWindow::notANumberKeepsTheWindowOpen()
{
    ServiceWindow w;
    w.motherships.show();
    w.motherships.slotField(2)->setText(QStringLiteral("21100a001"));
    w.motherships.ui->Button1->click();
    w.f.flush();
    // Field index 2 is named ShipID #3: fields count from 0, the message from 1. The check stops
    // the save before anything is sent, so no exchange starts.
    QCOMPARE(w.f.messages, QStringList{QStringLiteral("Error: ShipID #3 is not a number !")});
    QVERIFY(w.motherships.isVisible());
    QVERIFY(w.sent().isEmpty());
    QVERIFY(!w.f.session->isBusy());
}

void TestServiceWindow::unconfirmedSlotsKeepTheWindowOpen()
{
    ServiceWindow w;
    pageForms(*w.f.form).admin.Button1->click();
    // The device reports all eight slots when the window opens.
    w.runToEnd([&](const QString &body) {
        if (body.startsWith(QLatin1String("PKVX,GET,NSHID,")))
            w.reply(QStringLiteral("PKVX,RES,NSHID,0%1,000000000").arg(body.back()));
    });
    // Slots 0 and 1 get new values; every other field keeps the zeros just read.
    w.motherships.slotField(0)->setText(QStringLiteral("211000001"));
    w.motherships.slotField(1)->setText(QStringLiteral("211000002"));
    w.f.messages.clear();
    w.motherships.ui->Button1->click();
    // The device never answers a setting; read back, slot 1 still holds
    // its old value.
    w.runToEnd([&](const QString &body) {
        // Read back, slot 0 holds its new value and slot 1 still holds its old zeros.
        if (body == QLatin1String("PKVX,GET,NSHID,0"))
            w.reply(QStringLiteral("PKVX,RES,NSHID,00,211000001"));
        else if (body == QLatin1String("PKVX,GET,NSHID,1"))
            w.reply(QStringLiteral("PKVX,RES,NSHID,01,000000000"));
        else if (body.startsWith(QLatin1String("PKVX,GET,NSHID,")))
            w.reply(QStringLiteral("PKVX,RES,NSHID,0%1,000000000").arg(body.back()));
    });
    // The unanswered setting of slot 1 is sent once and not repeated.
    QCOMPARE(w.sent().count(QStringLiteral("PKVX,SET,NSHID,1,211000002")), 1);
    QCOMPARE(w.f.messages.size(), 1);
    // Only the unconfirmed slot is named. ShipID #2 is slot 1, while ShipID #1 (slot 0) read back
    // as set.
    QVERIFY2(w.f.messages[0].startsWith(QStringLiteral("Error: ")) && w.f.messages[0].contains("ShipID #2")
                 && !w.f.messages[0].contains("ShipID #1"),
             qPrintable(w.f.messages[0]));
    QVERIFY(w.motherships.isVisible());
    // The window stays open with Save enabled, so the user can try again.
    QVERIFY(w.motherships.ui->Button1->isEnabled());
    QVERIFY(!w.f.session->isBusy());
}

// Answers for slots 6 and 7 come after the fill. Slot 7's fills its field
// and is written back; the user had typed into slot 6's field and emptied
// it again, so it keeps what the user left, and that empty field, never
// filled by the device, is left out instead of clearing the slot.
void TestServiceWindow::lateAnswersFillTheirFieldsUnlessTyped()
{
    ServiceWindow w;
    pageForms(*w.f.form).admin.Button1->click();
    w.runToEnd([&](const QString &body) {
        // Slots 6 and 7 get no answer during the read, so their fields are still empty when it
        // ends.
        const int slot = body.back().digitValue();
        if (body.startsWith(QLatin1String("PKVX,GET,NSHID,")) && slot < 6)
            w.reply(QStringLiteral("PKVX,RES,NSHID,0%1,000000000").arg(slot));
    });
    QLineEdit *six = w.motherships.slotField(6);
    QLineEdit *seven = w.motherships.slotField(7);
    QCOMPARE(seven->text(), QString());
    // Typing a digit and deleting it leaves the field empty but marked as typed into.
    QTest::keyClicks(six, QStringLiteral("2"));
    QTest::keyClick(six, Qt::Key_Backspace);
    QCOMPARE(six->text(), QString());

    w.reply(QStringLiteral("PKVX,RES,NSHID,06,366999006"));
    w.reply(QStringLiteral("PKVX,RES,NSHID,07,235000007"));
    w.f.flush();
    QCOMPARE(six->text(), QString());
    QCOMPARE(seven->text(), QStringLiteral("235000007"));

    // Drops the reads so that sent() shows only the sentences of the save.
    w.f.line->written.clear();
    w.motherships.ui->Button1->click();
    w.runToEnd([&](const QString &body) {
        if (body == QLatin1String("PKVX,GET,NSHID,7"))
            w.reply(QStringLiteral("PKVX,RES,NSHID,07,235000007"));
    });
    // Only slot 7 is set and read back; no other slot is written.
    QCOMPARE(w.sent(), QStringList({"PKVX,SET,NSHID,7,235000007", "PKVX,GET,NSHID,7"}));
    QCOMPARE(w.f.messages.size(), 1);
    // ShipID #7 here is slot 6, the emptied field that was left out of the save.
    QVERIFY2(w.f.messages[0].startsWith(QStringLiteral("Information: Programming of ship MMSIs successful"))
                 && w.f.messages[0].contains(QStringLiteral("ShipID #7 left unchanged")),
             qPrintable(w.f.messages[0]));
    // A successful save closes the window.
    QVERIFY(!w.motherships.isVisible());
    // An answer after "Save and Close" fills nothing.
    w.reply(QStringLiteral("PKVX,RES,NSHID,06,366999006"));
    w.f.flush();
    QCOMPARE(six->text(), QString());
}

void TestServiceWindow::commandsNeedAnOpenLine_data()
{
    // The command column is also the text the error message must contain.
    QTest::addColumn<QString>("command");
    QTest::newRow("Device Info") << "Device Info";
    QTest::newRow("Factory Reset") << "Factory Reset";
    QTest::newRow("Motherships") << "Set ship's MMSI (Motherships)";
}

void TestServiceWindow::commandsNeedAnOpenLine()
{
    QFETCH(QString, command);
    ServiceWindow w;
    // A closed line makes every command meet its guard. The Yes answer would let the factory reset
    // go past its question, so the empty questions list below shows the guard acts before asking.
    w.f.line->opened = false;
    w.f.answer = QMessageBox::Yes;
    const MainPageForms &ui = pageForms(*w.f.form);
    if (command == QLatin1String("Device Info")) {
        // As the first showing of the window makes it.
        ui.window.SystemData1->setVisible(true);
        ui.window.SystemData1->setEnabled(true);
        ui.window.SystemData1->trigger();
    } else if (command == QLatin1String("Factory Reset"))
        ui.admin.BitBtn_Factory->click();
    else
        ui.admin.Button1->click();
    QCOMPARE(w.f.messages.size(), 1);
    QVERIFY2(w.f.messages[0].startsWith(QStringLiteral("Error: ")) && w.f.messages[0].contains(command),
             qPrintable(w.f.messages[0]));
    QVERIFY(w.f.questions.isEmpty());
    QVERIFY(!w.motherships.isVisible());
    QVERIFY(!w.f.session->isBusy());
    // The response status is still rs::Start, because no exchange began.
    QCOMPARE(w.f.session->responseStatus(), rs::Start);
}

void TestServiceWindow::factoryResetAsksFirst()
{
    ServiceWindow w;
    const MainPageForms &ui = pageForms(*w.f.form);
    // Refused first, the question is asked and nothing is sent. Answered Yes, the reset sends the
    // single sentence PKVX,SET,FACTORY.
    w.f.answer = QMessageBox::No;
    ui.admin.BitBtn_Factory->click();
    QCOMPARE(w.f.questions.size(), 1);
    QCOMPARE(w.f.questions[0].caption, QStringLiteral("Factory Reset"));
    QCOMPARE(w.f.questions[0].text,
             QStringLiteral("Reset the device to its factory configuration? Its settings will be lost."));
    QVERIFY(w.sent().isEmpty());
    w.f.answer = QMessageBox::Yes;
    ui.admin.BitBtn_Factory->click();
    QCOMPARE(w.sent(), QStringList{QStringLiteral("PKVX,SET,FACTORY")});
    QVERIFY(w.f.messages.isEmpty());
}

// The factory reset question as the box shows it: Yes and No, No taken by
// Enter; the refusal without a connection is an error.
void TestServiceWindow::factoryResetAsksWithNoAsDefault()
{
    ServiceWindow w;
    const MainPageForms &ui = pageForms(*w.f.form);
    ui.admin.BitBtn_Factory->click();
    QCOMPARE(w.f.questions.size(), 1);
    QCOMPARE(w.f.questions[0].icon, Prompts::Icon::Question);
    QCOMPARE(w.f.questions[0].buttons, Prompts::Yes | Prompts::No);
    QCOMPARE(w.f.questions[0].defaultButton, Prompts::No);
    // The same click with the line closed asks nothing more; the second recorded prompt is the
    // error box.
    w.f.line->opened = false;
    ui.admin.BitBtn_Factory->click();
    // calls holds the question and then the error, in that order.
    QCOMPARE(w.f.prompts.calls.size(), 2);
    QCOMPARE(w.f.prompts.calls[1].caption, QStringLiteral("Error"));
    QCOMPARE(w.f.prompts.calls[1].icon, Prompts::Icon::Critical);
}

KORVEX_TEST_MAIN(tst_service_window, TestServiceWindow)
#include "tst_service_window.moc"
