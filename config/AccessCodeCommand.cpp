/*
 * Sets an access code from the command line. handle() finds the option in the program's arguments
 * and passes the word after it to run(). run() maps that word to a level, reads the code twice
 * through the given reader and stores it through AccessCodes. Because run() takes its reader,
 * store and message stream as parameters, it can be driven without a terminal.
 */
#include "config/AccessCodeCommand.h"

#include "config/SecretInput.h"

#include <cstdio>

namespace accesscodecommand {

namespace {

void usage(QTextStream &messages)
{
    messages << "usage: korvex " << kOption << " service|trace\n";
}

} // namespace

int run(const QString &levelName, AccessCodes &codes, const SecretReader &readSecret, QTextStream &messages)
{
    AccessLevel level;
    // Only the exact lowercase words count; any other word prints the usage and gives exit code 2
    // before anything is asked.
    if (levelName == QLatin1String("service"))
        level = AccessLevel::Service;
    else if (levelName == QLatin1String("trace"))
        level = AccessLevel::Trace;
    else {
        usage(messages);
        messages.flush();
        return 2;
    }
    const auto first = readSecret(QStringLiteral("New %1 access code: ").arg(levelName));
    // The repeat prompt appears only when the first entry gave a code, so end of input at the
    // first prompt ends the command at once.
    const auto second =
        first ? readSecret(QStringLiteral("Repeat the new %1 access code: ").arg(levelName)) : std::nullopt;
    int exitCode = 0;
    QString error;
    // The checks run in this order: missing input, then a mismatch, then a refusal by the store;
    // each one leaves the stored codes untouched.
    if (!first || !second) {
        messages << "No code entered; nothing was changed.\n";
        exitCode = 1;
    } else if (*first != *second) {
        messages << "The two entries differ; nothing was changed.\n";
        exitCode = 1;
    } else if (!codes.setCode(level, *first, &error)) {
        messages << error << "\n";
        exitCode = 1;
    } else {
        messages << "The " << levelName << " access code was stored in \"" << codes.filePath() << "\".\n";
    }
    messages.flush();
    return exitCode;
}

std::optional<int> handle(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QLatin1String(kOption));
    // Position 0 is the program name, so only an index of 1 or more counts as the option.
    if (at < 1)
        return std::nullopt;
    QTextStream messages(stderr);
    // Exactly one word must follow the option and end the list: in "korvex --set-access-code
    // service" the option is at 1 and the size is 3.
    if (at + 2 != arguments.size()) {
        usage(messages);
        return 2;
    }
    AccessCodes codes;
    return run(arguments.at(at + 1), codes, readSecretLine, messages);
}

} // namespace accesscodecommand
