#pragma once

#include <QFlags>
#include <QString>
#include <QUrl>

// A file dialog's presets: the open and save dialogs of the windows are
// described by these and shown by the prompts.
struct PromptFile
{
    QString title;
    QString folder;        // initial folder; empty for the working folder
    QString fileName;      // preset file name
    QString defaultSuffix; // without the dot
    QString filter;        // in the file dialog's form: "Map-File (*.za);;All (*.*)"
    QString objectName;    // the dialog's object name, when it has one
    // A save dialog asks before it names an existing file; false where the
    // window asks itself, naming every file it would replace.
    bool confirmOverwrite = true;

    friend bool operator==(const PromptFile &, const PromptFile &) = default;
};

// The one way the windows ask the user: message boxes, questions, file
// choices and opening a file in the desktop's program for it. The windows
// get it from whoever builds them (on screen by default, WidgetPrompts);
// tests give them a recording one. Plain Qt Core: the classes that drive
// the windows use it without a widget header.
class Prompts
{
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    // The values of QMessageBox's standard buttons.
    enum Button {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Yes = 0x00004000,
        No = 0x00010000,
        Cancel = 0x00400000,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    virtual ~Prompts() = default;

    // A box with one "OK" button.
    virtual void message(Icon icon, const QString &caption, const QString &text) = 0;
    // A question with `buttons`; `defaultButton` is taken by Enter (NoButton:
    // the box's own choice). Returns the button pressed; closing the box
    // counts as its escape button.
    virtual Button question(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                            Button defaultButton = NoButton) = 0;
    // An existing file chosen in an open dialog; empty when cancelled.
    virtual QString openFile(const PromptFile &dialog) = 0;
    // A file name chosen in a save dialog; empty when cancelled.
    virtual QString saveFile(const PromptFile &dialog) = 0;
    // Opens `url` in the desktop's program for it; false when none did.
    virtual bool openUrl(const QUrl &url) = 0;

    // A failure: caption "Error" with the error icon.
    void error(const QString &text) { message(Icon::Critical, QStringLiteral("Error"), text); }
    // A success: caption "Information" with the information icon.
    void information(const QString &text) { message(Icon::Information, QStringLiteral("Information"), text); }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Prompts::Buttons)
