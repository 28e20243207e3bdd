#pragma once

#include <QString>

// What is wrong with a file the production line reads, and where: the
// file, the line (from 1; 0 when the file as a whole is at fault) and what
// to do about it.
struct FileProblem
{
    QString file; // as the user knows it (native separators)
    int line = 0;
    QString text;

    // "file, line N: text", or "file: text".
    QString message() const;

    bool operator==(const FileProblem &) const = default;
};
