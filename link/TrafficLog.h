#pragma once

#include <QDate>
#include <QFile>
#include <QString>

// The traffic log: every received sentence appended to "Log<date>.log" in
// the working folder (readable by its owner only) and flushed at once. Keys
// in SECURE and TAMPER responses never reach the disk: their hex digits are
// written as '*'.
class TrafficLog
{
public:
    // "Log2026-12-12.log": a date form that is valid in any file name.
    static QString fileName(const QDate &date);

    // The captured text with the key field of a SECURE or TAMPER response
    // (or of the SET command that sends the key) masked; any other text
    // unchanged.
    static QString masked(const QString &captured);

    // Opens the day's file in `folder` for appending (or creates it).
    bool open(const QString &folder, const QDate &date);
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }

    // Appends the captured text (which ends in CR) and an LF, then flushes.
    void append(const QString &captured);
    void close();

private:
    QFile m_file;
};
