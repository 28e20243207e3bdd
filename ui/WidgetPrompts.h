#pragma once

#include "ui/Prompts.h"

#include <QMessageBox>
#include <QPointer>

class QWidget;

// The prompts on screen: QMessageBox, QFileDialog and QDesktopServices.
// Each box or dialog is modal over the window it belongs to (none while that
// window is hidden) and shows the normal cursor, also while an exchange
// shows the busy one; afterwards the cursor is what it was.
class WidgetPrompts final : public Prompts
{
public:
    explicit WidgetPrompts(QWidget *window);

    void message(Icon icon, const QString &caption, const QString &text) override;
    Button question(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                    Button defaultButton = NoButton) override;
    QString openFile(const PromptFile &dialog) override;
    QString saveFile(const PromptFile &dialog) override;
    bool openUrl(const QUrl &url) override;

    static QMessageBox::Icon boxIcon(Icon icon);

private:
    QWidget *parentWidget() const;
    QString chooseFile(const PromptFile &dialog, bool save);

    QPointer<QWidget> m_window;
};
