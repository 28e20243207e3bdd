#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// The NMEA terminal: a read-only view of the sentences sent and received on
// the main serial port.
class TFormTerminal : public QWidget
{
    Q_OBJECT

public:
    // Lines kept in the view; the oldest go first.
    static constexpr int kMaxLines = 10000;

    explicit TFormTerminal(QWidget *parent = nullptr);

    // "$" + captured text of an incoming sentence.
    void AddReceiveText(const QString &line);
    // "--> " + framed sentence (or the other echo forms) of a sent one.
    void AddTransmitText(const QString &line);

    QStringList lines() const;

    // Keys of SECURE and TAMPER sentences show in clear only while set (the
    // service level); otherwise they are masked as in the traffic log.
    void setKeysShown(bool shown) { m_keysShown = shown; }

    // The sentences sent show too (HideTransmitted off: the access levels
    // above "Lock").
    void setTransmittedShown(bool shown) { m_transmittedShown = shown; }
    bool transmittedShown() const { return m_transmittedShown; }
    // "Stop" pauses the view, "Start" resumes it (TerminalPaused).
    bool isPaused() const { return m_paused; }

signals:
    void closed();
    // Every line offered to the view, shown or not (paused, hidden).
    void traffic(const QString &line, bool transmitted);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void append(const QString &line);

    QPlainTextEdit *Memo_Terminal;
    QPushButton *BitBtn_Stop;
    QPushButton *BitBtn_Start;
    QPushButton *BitBtn_Clear;
    bool m_keysShown = false;
    bool m_transmittedShown = false;
    bool m_paused = false;
};
