// The prompts on screen: the boxes and file dialogs the windows show, with
// their captions, icons, buttons, default buttons and presets, and the
// normal cursor while they are open.

#include "ui/WidgetPrompts.h"
#include "support/TestCase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

// Tests WidgetPrompts, which shows message boxes, questions and file dialogs for a window. Each
// prompt call blocks until its modal is closed, so every case first arms answerNextBox or
// answerNextDialog. That queues a zero-delay timer which fires inside the modal's event loop,
// records what the active modal widget shows, then presses a button, Escape, accept or reject so
// the call returns. Without that arming the call would never return. The recorded SeenBox or
// SeenDialog is compared after the call, together with its return value.
Q_DECLARE_METATYPE(Prompts::Icon)
Q_DECLARE_METATYPE(Prompts::Button)
Q_DECLARE_METATYPE(Prompts::Buttons)

namespace {

// What a box showed while it was open.
struct SeenBox
{
    // Stays false when the timer finds no box, which is why tests check it.
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget *parent = nullptr;
    // Left unset when no override cursor is active while the box is open.
    std::optional<Qt::CursorShape> cursor;
};

// Once the box is open: takes what it shows, then presses `press` (or
// closes it with Escape when NoButton).
void answerNextBox(SeenBox &seen, QMessageBox::StandardButton press)
{
    // The lambda holds seen by reference, so the SeenBox must live until the prompt call has
    // returned.
    QTimer::singleShot(0, [&seen, press] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Any other modal widget is closed so the test cannot hang; shown then stays false and the
        // test's check fails.
        if (!box) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        seen.shown = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        // Maps the default push button back to its standard button so it can be compared with
        // Prompts::Button values.
        seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        seen.parent = box->parentWidget();
        if (const QCursor *cursor = QApplication::overrideCursor())
            seen.cursor = cursor->shape();
        // NoButton means pressing Escape rather than clicking a button.
        if (press == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(press)->click();
    });
}

// What a file dialog was set to while it was open.
struct SeenDialog
{
    bool shown = false;
    QString objectName;
    QString title;
    QString folder;
    QStringList nameFilters;
    QStringList selected;
    QString defaultSuffix;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool confirmsOverwrite = true;
};

void answerNextDialog(SeenDialog &seen, bool accept)
{
    // Same pattern as answerNextBox, for QFileDialog.
    QTimer::singleShot(0, [&seen, accept] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        seen.shown = true;
        seen.objectName = dialog->objectName();
        seen.title = dialog->windowTitle();
        // The absolute path is compared with QDir(dir.path()).absolutePath() in fileDialogs.
        seen.folder = dialog->directory().absolutePath();
        seen.nameFilters = dialog->nameFilters();
        seen.selected = dialog->selectedFiles();
        seen.defaultSuffix = dialog->defaultSuffix();
        seen.acceptMode = dialog->acceptMode();
        seen.fileMode = dialog->fileMode();
        // Stored the other way round: true when the dialog will ask before replacing a file.
        seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        if (accept)
            QMetaObject::invokeMethod(dialog, "accept");
        else
            dialog->reject();
    });
}

} // namespace

class TestPrompts : public QObject
{
    Q_OBJECT

private slots:
    void messageBoxes_data()
    {
        // Each Prompts::Icon must map to the matching QMessageBox icon, with None giving NoIcon.
        QTest::addColumn<Prompts::Icon>("icon");
        QTest::addColumn<QMessageBox::Icon>("shown");
        QTest::newRow("information") << Prompts::Icon::Information << QMessageBox::Information;
        QTest::newRow("warning") << Prompts::Icon::Warning << QMessageBox::Warning;
        QTest::newRow("error") << Prompts::Icon::Critical << QMessageBox::Critical;
        QTest::newRow("question") << Prompts::Icon::Question << QMessageBox::Question;
        QTest::newRow("none") << Prompts::Icon::None << QMessageBox::NoIcon;
    }

    void messageBoxes()
    {
        QFETCH(Prompts::Icon, icon);
        QFETCH(QMessageBox::Icon, shown);
        QWidget window;
        WidgetPrompts prompts(&window);
        SeenBox seen;
        answerNextBox(seen, QMessageBox::Ok);
        // The text with a \r\n line end must be shown unchanged, and only an Ok button offered.
        prompts.message(icon, QStringLiteral("Device-Information"), QStringLiteral("SW:4.08\r\nHW:12"));
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, QStringLiteral("Device-Information"));
        QCOMPARE(seen.text, QStringLiteral("SW:4.08\r\nHW:12"));
        QCOMPARE(seen.icon, shown);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // The two everyday forms: failures and successes.
    void errorAndInformation()
    {
        QWidget window;
        WidgetPrompts prompts(&window);
        SeenBox error;
        answerNextBox(error, QMessageBox::Ok);
        prompts.error(QStringLiteral("Could not read the file."));
        // The error form sets the caption "Error" and the Critical icon; the information form sets
        // "Information" and the Information icon.
        QCOMPARE(error.caption, QStringLiteral("Error"));
        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(error.text, QStringLiteral("Could not read the file."));
        SeenBox information;
        answerNextBox(information, QMessageBox::Ok);
        prompts.information(QStringLiteral("Map saved!"));
        QCOMPARE(information.caption, QStringLiteral("Information"));
        QCOMPARE(information.icon, QMessageBox::Information);
    }

    void questions_data()
    {
        QTest::addColumn<Prompts::Buttons>("buttons");
        QTest::addColumn<Prompts::Button>("defaultButton");
        // Escape answers No on a Yes/No box and Cancel when Cancel is offered.
        QTest::addColumn<QMessageBox::StandardButton>("press"); // NoButton: Escape
        QTest::addColumn<Prompts::Button>("answer");
        const Prompts::Buttons yesNo = Prompts::Yes | Prompts::No;
        const Prompts::Buttons yesNoCancel = Prompts::Yes | Prompts::No | Prompts::Cancel;
        QTest::newRow("Yes") << yesNo << Prompts::No << QMessageBox::Yes << Prompts::Yes;
        QTest::newRow("No") << yesNo << Prompts::No << QMessageBox::No << Prompts::No;
        QTest::newRow("Escape of Yes/No") << yesNo << Prompts::No << QMessageBox::NoButton << Prompts::No;
        QTest::newRow("Cancel") << yesNoCancel << Prompts::NoButton << QMessageBox::Cancel << Prompts::Cancel;
        QTest::newRow("Escape of Yes/No/Cancel")
            << yesNoCancel << Prompts::NoButton << QMessageBox::NoButton << Prompts::Cancel;
    }

    void questions()
    {
        QFETCH(Prompts::Buttons, buttons);
        QFETCH(Prompts::Button, defaultButton);
        QFETCH(QMessageBox::StandardButton, press);
        QFETCH(Prompts::Button, answer);
        QWidget window;
        WidgetPrompts prompts(&window);
        SeenBox seen;
        answerNextBox(seen, press);
        const Prompts::Button got =
            prompts.question(Prompts::Icon::Warning, QStringLiteral("Warning"),
                             QStringLiteral("Start the update anyway?"), buttons, defaultButton);
        QCOMPARE(got, answer);
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, QStringLiteral("Warning"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        // The Prompts::Buttons bits are compared as ints with the shown standard buttons, so both
        // must use the same values.
        QCOMPARE(int(seen.buttons), int(buttons.toInt()));
        // The default button is only checked when one was asked for.
        if (defaultButton != Prompts::NoButton)
            QCOMPARE(int(seen.defaultButton), int(defaultButton));
    }

    // A box is modal over its window while that is on screen, and on its
    // own while it is hidden.
    void parentWhileShown()
    {
        QWidget window;
        WidgetPrompts prompts(&window);
        SeenBox hidden;
        answerNextBox(hidden, QMessageBox::Ok);
        // While the window is hidden the box gets no parent.
        prompts.information(QStringLiteral("hidden"));
        QCOMPARE(hidden.parent, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SeenBox shown;
        answerNextBox(shown, QMessageBox::Ok);
        prompts.information(QStringLiteral("shown"));
        // Once the window is exposed on screen, the box takes it as parent.
        QCOMPARE(shown.parent, &window);
    }

    // Over a busy cursor the box shows the normal one; afterwards the busy
    // cursor is back as long as its owner keeps it.
    void normalCursorWhileOpen()
    {
        QWidget window;
        WidgetPrompts prompts(&window);
        // A busy cursor is pushed first. The box must show the arrow, and afterwards the wait
        // cursor must be back on top.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SeenBox box;
        answerNextBox(box, QMessageBox::No);
        prompts.question(Prompts::Icon::Question, QStringLiteral("GPS-Track"), QStringLiteral("Delete?"),
                         Prompts::Yes | Prompts::No, Prompts::No);
        QCOMPARE(box.cursor, std::optional<Qt::CursorShape>(Qt::ArrowCursor));
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        SeenDialog dialog;
        answerNextDialog(dialog, false);
        // A default PromptFile, cancelled; the busy cursor must survive a file dialog too.
        prompts.openFile(PromptFile{});
        QVERIFY(dialog.shown);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Pops the busy cursor; a later box must leave no override cursor behind.
        QApplication::restoreOverrideCursor();
        // Without a busy cursor nothing is left behind.
        SeenBox plain;
        answerNextBox(plain, QMessageBox::Ok);
        prompts.information(QStringLiteral("done"));
        QCOMPARE(plain.cursor, std::optional<Qt::CursorShape>(Qt::ArrowCursor));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void fileDialogs_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("confirmOverwrite");
        QTest::addColumn<bool>("accept");
        QTest::newRow("open, taken") << false << true << true;
        QTest::newRow("open, cancelled") << false << true << false;
        QTest::newRow("save, taken") << true << true << true;
        QTest::newRow("save without asking to replace") << true << false << true;
        QTest::newRow("save, cancelled") << true << false << false;
    }

    void fileDialogs()
    {
        QFETCH(bool, save);
        QFETCH(bool, confirmOverwrite);
        QFETCH(bool, accept);
        // An open dialog takes an existing file, a save dialog a new one
        // (taking an existing one would ask first).
        QTemporaryDir dir;
        // The existing file lets the open dialog, in ExistingFile mode, preselect it. The save
        // case uses a new name so accepting asks nothing.
        QFile existing(QDir(dir.path()).filePath(QStringLiteral("Singapore.sg")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        const QString name = save ? QStringLiteral("New.sg") : QStringLiteral("Singapore.sg");
        const QString file = QDir(dir.path()).filePath(name);
        PromptFile preset;
        preset.title = QStringLiteral("Select Map");
        preset.folder = dir.path();
        preset.fileName = name;
        preset.defaultSuffix = QStringLiteral("sg");
        // The filter text is split at ";;" into two name filters, as checked below.
        preset.filter = QStringLiteral("Map-File (*.sg);;All (*.*)");
        preset.objectName = QStringLiteral("OpenDialog_Map");
        preset.confirmOverwrite = confirmOverwrite;
        QWidget window;
        WidgetPrompts prompts(&window);
        SeenDialog seen;
        answerNextDialog(seen, accept);
        const QString chosen = save ? prompts.saveFile(preset) : prompts.openFile(preset);
        QVERIFY(seen.shown);
        // A cancelled dialog returns an empty string; an accepted one returns the full path in the
        // temporary folder.
        QCOMPARE(chosen, accept ? file : QString());
        QCOMPARE(seen.objectName, QStringLiteral("OpenDialog_Map"));
        QCOMPARE(seen.title, QStringLiteral("Select Map"));
        QCOMPARE(seen.folder, QDir(dir.path()).absolutePath());
        QCOMPARE(seen.nameFilters, (QStringList{QStringLiteral("Map-File (*.sg)"), QStringLiteral("All (*.*)")}));
        QCOMPARE(seen.selected, QStringList{file});
        QCOMPARE(seen.defaultSuffix, QStringLiteral("sg"));
        QCOMPARE(seen.acceptMode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(seen.fileMode, save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // Overwrite confirmation is only checked for save dialogs.
        if (save)
            QCOMPARE(seen.confirmsOverwrite, confirmOverwrite);
    }
};

// The test needs a full application object, since it shows widgets and dialogs.
KORVEX_TEST_MAIN(tst_prompts, TestPrompts)
#include "tst_prompts.moc"
