#pragma once

#include "config/AccessCodes.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

// "korvex --set-access-code service|trace": asks twice for the new code
// without echo and stores its salted hash.
namespace accesscodecommand {

inline constexpr const char *kOption = "--set-access-code";

// Reads one secret line after a prompt; nothing at the end of input.
using SecretReader = std::function<std::optional<QString>(const QString &prompt)>;

// Sets the code of `levelName` ("service" or "trace"). Messages go to
// `messages`. Returns the exit code: 0 stored, 1 not stored, 2 wrong usage.
int run(const QString &levelName, AccessCodes &codes, const SecretReader &readSecret, QTextStream &messages);

// For main(): when `arguments` (program name first) hold the option, runs
// it against the tool's configuration folder and the terminal and returns
// the exit code; nothing when the option is absent. Call it once the
// application name is set (it decides the configuration folder).
std::optional<int> handle(const QStringList &arguments);

} // namespace accesscodecommand
