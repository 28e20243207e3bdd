/*
 * Implements the Prompts interface with modal Qt message boxes and file dialogs. Each one opens
 * under a scoped arrow cursor and is parented to the window only while that window is visible.
 * Prompt buttons map one-to-one onto QMessageBox standard buttons, so values cast straight across.
 * Open and save share one dialog set-up that differs only in accept mode and file mode.
 */
#include "ui/WidgetPrompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>

// The casts in question() rely on these values matching; a mismatch stops the build.
static_assert(int(Prompts::Ok) == int(QMessageBox::Ok));
static_assert(int(Prompts::Yes) == int(QMessageBox::Yes));
static_assert(int(Prompts::No) == int(QMessageBox::No));
static_assert(int(Prompts::Cancel) == int(QMessageBox::Cancel));
static_assert(int(Prompts::NoButton) == int(QMessageBox::NoButton));

namespace {

// The normal cursor while a box or dialog is open, over a busy one too.
class NormalCursor
{
public:
    // Override cursors stack, so the destructor's restore brings back whatever cursor was set
    // before, the busy one included.
    NormalCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~NormalCursor() { QApplication::restoreOverrideCursor(); }
    NormalCursor(const NormalCursor &) = delete;
    NormalCursor &operator=(const NormalCursor &) = delete;
};

} // namespace

WidgetPrompts::WidgetPrompts(QWidget *window) : m_window(window) {}

QMessageBox::Icon WidgetPrompts::boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the listed enumerators.
    return QMessageBox::NoIcon;
}

QWidget *WidgetPrompts::parentWidget() const
{
    // QPointer reads null once the window is destroyed, so a destroyed or hidden window gives a
    // box without a parent.
    return m_window && m_window->isVisible() ? m_window.data() : nullptr;
}

void WidgetPrompts::message(Icon icon, const QString &caption, const QString &text)
{
    const NormalCursor cursor;
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, parentWidget());
    box.exec();
}

Prompts::Button WidgetPrompts::question(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                                        Button defaultButton)
{
    const NormalCursor cursor;
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::StandardButtons(buttons.toInt()), parentWidget());
    if (defaultButton != NoButton)
        box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
    // exec's result is a standard button value, turned back into a Prompts button through the
    // matching values.
    return Button(box.exec());
}

QString WidgetPrompts::chooseFile(const PromptFile &preset, bool save)
{
    const NormalCursor cursor;
    QFileDialog dialog(parentWidget(), preset.title, preset.folder, preset.filter);
    if (!preset.objectName.isEmpty())
        dialog.setObjectName(preset.objectName);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Overwrite confirmation stays on unless the preset turns it off; an open dialog never sets
    // the option.
    if (save && !preset.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(preset.defaultSuffix);
    if (!preset.fileName.isEmpty())
        dialog.selectFile(preset.fileName);
    // A rejected dialog and an empty selection both give an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString WidgetPrompts::openFile(const PromptFile &dialog)
{
    return chooseFile(dialog, false);
}

QString WidgetPrompts::saveFile(const PromptFile &dialog)
{
    return chooseFile(dialog, true);
}

bool WidgetPrompts::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
