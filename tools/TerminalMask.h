#pragma once

#include <QString>

// A terminal line ("$" + captured text, or "--> " + the framed sentence
// sent) with the key of a SECURE or TAMPER sentence masked as the traffic
// log masks it; any other line unchanged.
QString maskedTerminalLine(const QString &line);
