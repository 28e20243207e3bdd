#pragma once

// Prompts that nothing shows: every call is recorded, questions and file
// choices are answered from a queue, then from a rule, then by a default.

#include "ui/Prompts.h"

#include <QList>
#include <QStringList>

#include <functional>

class RecordingPrompts final : public Prompts
{
public:
    enum class Kind { Message, Question, OpenFile, SaveFile, OpenUrl };

    struct Call
    {
        Kind kind = Kind::Message;
        Icon icon = Icon::None;
        QString caption; // the dialog's title for a file choice
        QString text;
        Buttons buttons;
        Button defaultButton = NoButton;
        PromptFile file;
        QUrl url;
    };

    void message(Icon icon, const QString &caption, const QString &text) override
    {
        Call call;
        call.icon = icon;
        call.caption = caption;
        call.text = text;
        record(call);
    }

    Button question(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                    Button defaultButton = NoButton) override
    {
        Call call;
        call.kind = Kind::Question;
        call.icon = icon;
        call.caption = caption;
        call.text = text;
        call.buttons = buttons;
        call.defaultButton = defaultButton;
        record(call);
        if (!answers.isEmpty())
            return answers.takeFirst();
        if (answerRule)
            return answerRule(call);
        // As the box's escape does.
        if (buttons.testFlag(Cancel))
            return Cancel;
        return buttons.testFlag(No) ? No : defaultButton;
    }

    QString openFile(const PromptFile &dialog) override { return chooseFile(Kind::OpenFile, dialog); }
    QString saveFile(const PromptFile &dialog) override { return chooseFile(Kind::SaveFile, dialog); }

    bool openUrl(const QUrl &url) override
    {
        Call call;
        call.kind = Kind::OpenUrl;
        call.url = url;
        record(call);
        return urlRule ? urlRule(url) : urlOpens;
    }

    // The calls of one kind.
    QList<Call> callsOf(Kind kind) const
    {
        QList<Call> found;
        for (const Call &call : calls)
            if (call.kind == kind)
                found.append(call);
        return found;
    }

    // Every call, in order.
    QList<Call> calls;
    // The messages as "caption: text", in order.
    QStringList messages;
    // The questions, the open and save dialogs and the URLs, in order.
    QList<Call> questions;
    QList<PromptFile> openDialogs;
    QList<PromptFile> saveDialogs;
    QList<QUrl> urls;

    // Answers to questions, taken first to last; then answerRule; then
    // Cancel, or No, or the default button.
    QList<Button> answers;
    std::function<Button(const Call &question)> answerRule;
    // Chosen files, taken first to last; then fileRule; then none (cancelled).
    QStringList files;
    std::function<QString(const Call &choice)> fileRule;
    // Whether a program opened a URL (urlRule decides when set).
    bool urlOpens = true;
    std::function<bool(const QUrl &url)> urlRule;
    // Told of every call once it is recorded, before it is answered.
    std::function<void(const Call &call)> onCall;

private:
    void record(const Call &call)
    {
        calls.append(call);
        if (call.kind == Kind::Message)
            messages.append(call.caption + QStringLiteral(": ") + call.text);
        switch (call.kind) {
        case Kind::Message:
            break;
        case Kind::Question:
            questions.append(call);
            break;
        case Kind::OpenFile:
            openDialogs.append(call.file);
            break;
        case Kind::SaveFile:
            saveDialogs.append(call.file);
            break;
        case Kind::OpenUrl:
            urls.append(call.url);
            break;
        }
        if (onCall)
            onCall(call);
    }

    QString chooseFile(Kind kind, const PromptFile &dialog)
    {
        Call call;
        call.kind = kind;
        call.caption = dialog.title;
        call.file = dialog;
        record(call);
        if (!files.isEmpty())
            return files.takeFirst();
        return fileRule ? fileRule(call) : QString();
    }
};
