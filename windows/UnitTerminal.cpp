/*
 * Builds the terminal view and its three buttons in code, with no form file. Each received or sent
 * line is first emitted as traffic, and only then, if the view is not paused, masked and appended.
 * Sent lines appear only while transmitted lines are shown. Keys stay masked unless the key flag
 * is set. Closing the window only hides it, so the same object can be shown again with its lines
 * kept.
 */
#include "windows/UnitTerminal.h"

#include "tools/TerminalMask.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormTerminal::TFormTerminal(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormTerminal"));
    setWindowTitle(QStringLiteral("NMEA-Terminal"));
    resize(630, 712);

    Memo_Terminal = new QPlainTextEdit(this);
    Memo_Terminal->setObjectName(QStringLiteral("Memo_Terminal"));
    Memo_Terminal->setAccessibleName(QStringLiteral("NMEA-Terminal"));
    Memo_Terminal->setReadOnly(true);
    // Once there are more than kMaxLines blocks, the view drops the oldest ones itself.
    Memo_Terminal->setMaximumBlockCount(kMaxLines);
    // With wrapping off, a long sentence stays on one line and is scrolled to horizontally.
    Memo_Terminal->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo_Terminal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    Memo_Terminal->setFont(mono);
    QPalette pal = Memo_Terminal->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
    Memo_Terminal->setPalette(pal);

    auto makeButton = [this](const char *name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setAccessibleName(caption);
        return button;
    };
    BitBtn_Stop = makeButton("BitBtn_Stop", QStringLiteral("Stop"));
    BitBtn_Start = makeButton("BitBtn_Start", QStringLiteral("Start"));
    BitBtn_Clear = makeButton("BitBtn_Clear", QStringLiteral("Clear"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn_Stop);
    buttons->addWidget(BitBtn_Start);
    buttons->addWidget(BitBtn_Clear);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo_Terminal);
    layout->addLayout(buttons);

    // Stop and Start only flip the flag. Lines arriving while paused are never buffered, so they
    // are missing from the view but still reach traffic listeners.
    connect(BitBtn_Stop, &QPushButton::clicked, this, [this] { m_paused = true; });
    connect(BitBtn_Start, &QPushButton::clicked, this, [this] { m_paused = false; });
    // Clear empties the view only; it does not pause it or change any flag.
    connect(BitBtn_Clear, &QPushButton::clicked, Memo_Terminal, &QPlainTextEdit::clear);
}

void TFormTerminal::AddReceiveText(const QString &line)
{
    // The signal is emitted before the pause check, so listeners see every line whatever the view
    // shows.
    emit traffic(line, false);
    if (!m_paused)
        append(line);
}

void TFormTerminal::AddTransmitText(const QString &line)
{
    emit traffic(line, true);
    if (!m_paused && m_transmittedShown)
        append(line);
}

void TFormTerminal::append(const QString &line)
{
    // One line per sentence: the CR the device sent (or CR LF of a raw
    // send) ends the line rather than adding an empty one.
    QString text = m_keysShown ? line : maskedTerminalLine(line);
    // Masking happens before the ends are stripped. Every trailing CR and LF goes, so "…*5C\r\n"
    // shows as "…*5C".
    while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    Memo_Terminal->appendPlainText(text);
}

QStringList TFormTerminal::lines() const
{
    // Blocks are joined by '\n'; empty lines, such as a sentence that was only line ends, are not
    // returned.
    return Memo_Terminal->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TFormTerminal::closeEvent(QCloseEvent *event)
{
    hide();
    // Ignoring the event keeps the widget alive; closed tells the owner that the window was put
    // away.
    event->ignore();
    emit closed();
}

#include "moc_UnitTerminal.cpp"
