// The device register's readers of outside input under arbitrary bytes: the
// connection text of the shared register (a command line option, a line of
// a settings file) and a record's stored row (a database file is outside
// input), with the texts of a row's time and map checksums. Called by the
// fuzzer's entry point with the input after its first byte, and by
// tst_fuzz_register_seeds over the seeds.
//
// A row is the input's lines: the 19 columns in the table's order ("\N" for
// NULL), then, after a line "--", one group verdict a line as
// "name<TAB>verdict<TAB>reason".

#include "register/RecordRow.h"
#include "register/RegisterRecord.h"
#include "register/ServerConnection.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void requireOfRegister(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

StoredRecord storedRowOf(const QString &text)
{
    StoredRecord stored;
    bool groups = false;
    for (const QString &line : text.split(u'\n')) {
        if (!groups && line == QLatin1String("--")) {
            groups = true;
        } else if (groups) {
            const QStringList parts = line.split(u'\t');
            stored.groups.append({parts.value(0), parts.value(1), parts.mid(2).join(u'\t')});
        } else {
            stored.values.append(line == QLatin1String("\\N") ? std::nullopt : std::optional<QString>(line));
        }
    }
    return stored;
}

} // namespace

// Bit 1: the text read as a connection; bit 2: as a record's row.
int fuzzRegisterTexts(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    int read = 0;

    const ServerConnectionParse parsed = parseServerConnection(text);
    requireOfRegister(parsed.connection.has_value() != !parsed.error.isEmpty(), "a connection or a reason");
    if (parsed.connection) {
        read |= 1;
        const ServerConnection &c = *parsed.connection;
        requireOfRegister(!c.host.isEmpty() && !c.database.isEmpty(), "host and database");
        requireOfRegister(c.port >= 1 && c.port <= 65535, "port in range");
        requireOfRegister(c.connectTimeout >= 1 && c.connectTimeout <= 600, "timeout in range");
        requireOfRegister(c.sslMode == QLatin1String("prefer") || c.sslMode == QLatin1String("require")
                              || c.sslMode.startsWith(QLatin1String("verify-")),
                          "an encrypting sslmode");
        // The driver turns semicolons into blanks: none may reach it.
        requireOfRegister(!c.libpqOptions().contains(u';'), "no semicolon for the driver");
        const ServerConnectionParse again = parseServerConnection(c.text());
        requireOfRegister(again.connection && *again.connection == c, "the text reads back to the same connection");
        const ServerConnectionParse options = parseServerConnection(c.libpqOptions());
        requireOfRegister(options.connection && *options.connection == c, "the driver's options read back alike");
    }

    const StoredRecord stored = storedRowOf(text);
    const RecordRead record = recordFromStored(stored);
    requireOfRegister(record.record.has_value() != !record.error.isEmpty(), "a record or a reason");
    if (record.record) {
        read |= 2;
        // Only the exact form is read: written again, the row is the same.
        requireOfRegister(storedRecord(*record.record) == stored, "the row is written back as it was read");
        requireOfRegister(recordProblem(*record.record).isEmpty(), "a record read is one that may be stored");
    }

    for (const QString &line : text.split(u'\n')) {
        if (const auto time = recordTimeFromText(line))
            requireOfRegister(recordTimeText(*time) == line, "a time reads back to its text");
        if (const auto sums = mapChecksumsFromText(line))
            requireOfRegister(mapChecksumsText(*sums) == line, "checksums read back to their text");
    }
    return read;
}
