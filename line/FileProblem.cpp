/*
 * Formats a problem as one message, naming the line only when it is positive.
 */
#include "line/FileProblem.h"

QString FileProblem::message() const
{
    if (line > 0)
        return QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(text);
    return QStringLiteral("%1: %2").arg(file, text);
}
