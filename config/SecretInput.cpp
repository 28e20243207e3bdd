/*
 * Reads a password line from standard input with terminal echo turned off. EchoOff switches echo
 * off in its constructor and restores the saved mode in its destructor. readSecretLine() scopes
 * one EchoOff around std::getline, so echo is back before the function returns. When standard
 * input is not a terminal or console, EchoOff stays inactive and the line is read as it is.
 */
#include "config/SecretInput.h"

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Turns the terminal's echo off for its lifetime.
class EchoOff
{
public:
    EchoOff()
    {
#ifdef Q_OS_WIN
        m_handle = GetStdHandle(STD_INPUT_HANDLE);
        if (m_handle != INVALID_HANDLE_VALUE && GetConsoleMode(m_handle, &m_mode))
            m_active = SetConsoleMode(m_handle, m_mode & ~DWORD(ENABLE_ECHO_INPUT)) != 0;
#else
        if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &m_saved) == 0) {
            termios quiet = m_saved;
            // Turning ECHO off hides the typed characters. ECHONL still echoes the newline, so the
            // cursor moves on after Enter.
            quiet.c_lflag &= ~tcflag_t(ECHO);
            quiet.c_lflag |= tcflag_t(ECHONL);
            m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
#endif
    }
    ~EchoOff()
    {
        if (!m_active)
            return;
#ifdef Q_OS_WIN
        SetConsoleMode(m_handle, m_mode);
        // With console echo off, Enter shows no line end, so one is written to stderr to finish
        // the prompt's line.
        std::fputs("\n", stderr);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
#endif
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    // Set only when the constructor changed the mode. The destructor restores the mode only then.
    bool m_active = false;
#ifdef Q_OS_WIN
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    DWORD m_mode = 0;
#else
    termios m_saved{};
#endif
};

} // namespace

std::optional<QString> readSecretLine(const QString &prompt)
{
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::string line;
    bool ok = false;
    {
        EchoOff quiet;
        ok = static_cast<bool>(std::getline(std::cin, line));
    }
    if (!ok)
        return std::nullopt;
    // A trailing CR, as left by input with CR LF line ends, is removed.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const QString text = QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
    // The line is no longer needed in clear.
    std::fill(line.begin(), line.end(), '\0');
    return text;
}
