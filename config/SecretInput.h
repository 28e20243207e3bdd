#pragma once

#include <QString>

#include <optional>

// Shows `prompt` on the terminal and reads one line without echoing it
// (when the standard input is a terminal). Nothing at the end of input.
std::optional<QString> readSecretLine(const QString &prompt);
