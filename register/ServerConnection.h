#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where the shared register lives: a PostgreSQL database that several
// stations write into. Given as a libpq-style text of "key=value" pairs
// (a command line option, a line of a settings file):
//   host=register.example port=5432 dbname=korvex_register user=korvex_station sslmode=require
// The password never appears here: libpq reads it from PostgreSQL's
// password file (~/.pgpass, or the file PGPASSFILE names) or from
// PGPASSWORD.
struct ServerConnection
{
    QString host; // a name, an address, or a folder holding the server's socket
    int port = 5432;
    QString database;
    QString user; // empty: libpq's default, the system user's name
    // TLS: "prefer" (encrypted where the server offers it), "require",
    // "verify-ca" or "verify-full" (with the server's CA in sslRootCert).
    QString sslMode = QStringLiteral("prefer");
    QString sslRootCert;
    int connectTimeout = 5; // seconds
    QString options;        // libpq's "options": settings for the server session
    QString applicationName = QStringLiteral("korvex");

    bool operator==(const ServerConnection &) const = default;

    // The connection as a text parseServerConnection() reads back to the same.
    QString text() const;
    // Every setting as libpq reads it, each value quoted: the Qt driver's
    // connect options.
    QString libpqOptions() const;
    // For messages: "korvex_station@register.example:5432/korvex_register".
    QString describe() const;
};

struct ServerConnectionParse
{
    std::optional<ServerConnection> connection;
    QString error; // what is wrong and what to write instead; empty when read
};

// The keys the text may hold.
const QStringList &serverConnectionKeys();

// Reads a libpq-style text: "key=value" pairs separated by blanks, blanks
// around "=" allowed, a value in single quotes where it holds blanks
// (backslash escapes "\'" and "\\"). Refuses a password, unknown or
// repeated keys, an unencrypted sslmode, and values the driver cannot pass.
ServerConnectionParse parseServerConnection(const QString &text);
