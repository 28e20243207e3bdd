/*
 * Turns the shared register's connection text into a ServerConnection and back.
 * parseServerConnection scans the text one character at a time into a map of keys and refuses at
 * the first problem, with a message that names a position or a key. It then fills the struct from
 * that map, checking host and dbname, the port and timeout ranges, and the sslmode list. text()
 * and libpqOptions() both write the same pairs in one fixed order through connectionValue, and
 * differ only in whether every value is quoted.
 */
#include "register/ServerConnection.h"

#include <QMap>

namespace {

// Appended to the refusal of a password, so the message says where libpq looks for one instead.
const QString kConnectionPasswordAdvice =
    QStringLiteral("put the password into PostgreSQL's password file (~/.pgpass, or the file the environment variable "
                   "PGPASSFILE names, readable by you only) or into the environment variable PGPASSWORD");

// The only sslmode values the parser accepts; the same list is named in the refusal message.
const QStringList kConnectionSslModes{QStringLiteral("prefer"), QStringLiteral("require"), QStringLiteral("verify-ca"),
                                      QStringLiteral("verify-full")};

// A value as libpq reads it back: bare where it can be, else quoted.
QString connectionValue(const QString &value, bool alwaysQuote)
{
    // A value is written bare only when quoting is not forced and it is not empty. An empty value
    // is quoted as '' so the pair still carries a value when read back.
    bool bare = !alwaysQuote && !value.isEmpty();
    // A blank, a quote, a backslash or an "=" would end or split a bare value, so any of them
    // forces quotes.
    for (QChar c : value)
        if (c.isSpace() || c == u'\'' || c == u'\\' || c == u'=')
            bare = false;
    if (bare)
        return value;
    QString quoted = value;
    // Backslashes are doubled before quotes are escaped. In the other order, the backslash added
    // before a quote would be doubled too: a'b would come out as 'a\\'b' instead of 'a\'b'.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + quoted + u'\'';
}

struct ConnectionPair
{
    QString key;
    QString value;
};

// The pairs in a fixed order, the optional ones only where set.
QList<ConnectionPair> connectionPairs(const ServerConnection &c)
{
    // host, port and dbname always lead, and port is written even when it is the default 5432.
    QList<ConnectionPair> pairs{{QStringLiteral("host"), c.host},
                                {QStringLiteral("port"), QString::number(c.port)},
                                {QStringLiteral("dbname"), c.database}};
    if (!c.user.isEmpty())
        pairs.append({QStringLiteral("user"), c.user});
    // sslmode, connect_timeout and application_name are always written, because each has a default
    // in the struct. user, sslrootcert and options are left out when empty.
    pairs.append({QStringLiteral("sslmode"), c.sslMode});
    if (!c.sslRootCert.isEmpty())
        pairs.append({QStringLiteral("sslrootcert"), c.sslRootCert});
    pairs.append({QStringLiteral("connect_timeout"), QString::number(c.connectTimeout)});
    if (!c.options.isEmpty())
        pairs.append({QStringLiteral("options"), c.options});
    pairs.append({QStringLiteral("application_name"), c.applicationName});
    return pairs;
}

QString joinedPairs(const ServerConnection &c, bool alwaysQuote)
{
    QStringList parts;
    for (const ConnectionPair &pair : connectionPairs(c))
        parts << pair.key + u'=' + connectionValue(pair.value, alwaysQuote);
    return parts.join(u' ');
}

ServerConnectionParse refusedConnection(const QString &error)
{
    return {std::nullopt, error};
}

// Only plain decimal digits are accepted: no sign, no blanks. At most nine digits keeps toInt
// below int's limit (999999999). Leading zeros pass, so "0080" gives 80.
std::optional<int> numberIn(const QString &value, int lowest, int highest)
{
    if (value.isEmpty() || value.size() > 9)
        return std::nullopt;
    for (QChar c : value)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int number = value.toInt();
    if (number < lowest || number > highest)
        return std::nullopt;
    return number;
}

} // namespace

QString ServerConnection::text() const
{
    return joinedPairs(*this, false);
}

QString ServerConnection::libpqOptions() const
{
    return joinedPairs(*this, true);
}

QString ServerConnection::describe() const
{
    // With user "u", host "h", port 5432 and database "d" this gives "u@h:5432/d". Without a user
    // it gives "h:5432/d".
    return (user.isEmpty() ? QString() : user + u'@') + host + u':' + QString::number(port) + u'/' + database;
}

const QStringList &serverConnectionKeys()
{
    // The nine keys, in the order connectionPairs writes them. "password" is not among them; the
    // parser refuses it on its own before this list is checked.
    static const QStringList keys{QStringLiteral("host"),
                                  QStringLiteral("port"),
                                  QStringLiteral("dbname"),
                                  QStringLiteral("user"),
                                  QStringLiteral("sslmode"),
                                  QStringLiteral("sslrootcert"),
                                  QStringLiteral("connect_timeout"),
                                  QStringLiteral("options"),
                                  QStringLiteral("application_name")};
    return keys;
}

ServerConnectionParse parseServerConnection(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return refusedConnection(QStringLiteral("The connection text of the shared register is empty: give at "
                                                "least host=... and dbname=..."));
    // A URI is refused outright and not taken apart.
    if (trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)
        || trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive))
        return refusedConnection(QStringLiteral("Give the connection of the shared register as key=value pairs "
                                                "(host=... port=... dbname=... user=...), not as a URI."));

    // Key and value pairs, as libpq reads them. Values are never repeated
    // in a message: a misspelt key may hold a password.
    QMap<QString, QString> values;
    // The scan runs over the untrimmed text, so the character positions in messages count from the
    // text as given, starting at 1.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        // A key ends at a blank or at "="; the blanks after it are skipped, so "host = x" reads
        // like "host=x".
        while (i < n && !text[i].isSpace() && text[i] != u'=')
            ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        while (i < n && text[i].isSpace())
            ++i;
        // A key is 1 to 40 characters, each a lower-case ASCII letter or "_". "Host=x" is refused
        // at character 1.
        bool keyWellFormed = !key.isEmpty() && key.size() <= 40;
        for (QChar c : key)
            keyWellFormed = keyWellFormed && ((c >= u'a' && c <= u'z') || c == u'_');
        if (!keyWellFormed)
            return refusedConnection(QStringLiteral("The connection text of the shared register is not a list of "
                                                    "key=value pairs (at character %1): write it as host=... "
                                                    "port=... dbname=... user=...")
                                         .arg(keyStart + 1));
        // A key followed by the end of the text or by another word, such as "host x", is refused
        // here.
        if (i >= n || text[i] != u'=')
            return refusedConnection(QStringLiteral("The connection text of the shared register holds a word without "
                                                    "\"=\" (at character %1): write each setting as key=value.")
                                         .arg(keyStart + 1));
        ++i;
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == u'\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                // Inside quotes, a backslash takes the next character literally, whatever it is. A
                // backslash in the last position falls through and is kept, and the value then has
                // no closing quote.
                if (text[i] == u'\\' && i + 1 < n) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == u'\'') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            if (!closed)
                return refusedConnection(QStringLiteral("The value of \"%1\" in the connection text of the shared "
                                                        "register has no closing quote.")
                                             .arg(key));
        } else {
            // A bare value runs to the next blank, and a backslash lets the next character, a
            // blank too, into the value.
            while (i < n && !text[i].isSpace()) {
                if (text[i] == u'\\' && i + 1 < n)
                    ++i;
                value += text[i++];
            }
        }
        // The password check comes before the known-keys check, so a password gets its own advice
        // and not the unknown-key message.
        if (key == QLatin1String("password"))
            return refusedConnection(QStringLiteral("The connection text of the shared register holds a password: the "
                                                    "tool keeps none in its files or on its command line. Remove "
                                                    "it and ")
                                     + kConnectionPasswordAdvice + u'.');
        if (!serverConnectionKeys().contains(key))
            return refusedConnection(QStringLiteral("The connection text of the shared register holds the key \"%1\", "
                                                    "which the tool does not pass on: use only %2.")
                                         .arg(key, serverConnectionKeys().join(QStringLiteral(", "))));
        // A repeated key is refused even when both values agree.
        if (values.contains(key))
            return refusedConnection(
                QStringLiteral("The connection text of the shared register gives \"%1\" twice: give it once.")
                    .arg(key));
        // Checked on the value after quotes and escapes are removed, so a quoted semicolon is
        // refused as well.
        for (QChar c : value)
            if (c.category() == QChar::Other_Control || c == u';')
                return refusedConnection(QStringLiteral("The value of \"%1\" in the connection text of the shared "
                                                        "register holds a control character or a semicolon, which "
                                                        "the connection cannot carry.")
                                             .arg(key));
        values.insert(key, value);
    }

    ServerConnection c;
    c.host = values.value(QStringLiteral("host"));
    c.database = values.value(QStringLiteral("dbname"));
    // Host is checked first: when both host and dbname are missing, the message names the host.
    if (c.host.isEmpty() || c.database.isEmpty())
        return refusedConnection(QStringLiteral("The connection text of the shared register names no %1: give "
                                                "host=... and dbname=...")
                                     .arg(c.host.isEmpty() ? QStringLiteral("host") : QStringLiteral("database")));
    if (values.contains(QStringLiteral("port"))) {
        // Without a port key, the struct's 5432 stays.
        const auto port = numberIn(values.value(QStringLiteral("port")), 1, 65535);
        if (!port)
            return refusedConnection(
                QStringLiteral("The port of the shared register must be a number from 1 to 65535."));
        c.port = *port;
    }
    c.user = values.value(QStringLiteral("user"));
    if (values.contains(QStringLiteral("sslmode"))) {
        c.sslMode = values.value(QStringLiteral("sslmode"));
        if (!kConnectionSslModes.contains(c.sslMode))
            return refusedConnection(QStringLiteral("The sslmode \"%1\" is not one the tool uses: the records go "
                                                    "encrypted where the server offers it. Use %2.")
                                         .arg(c.sslMode.left(20), kConnectionSslModes.join(QStringLiteral(", "))));
    }
    c.sslRootCert = values.value(QStringLiteral("sslrootcert"));
    if (values.contains(QStringLiteral("connect_timeout"))) {
        const auto timeout = numberIn(values.value(QStringLiteral("connect_timeout")), 1, 600);
        if (!timeout)
            return refusedConnection(QStringLiteral("The connect_timeout of the shared register must be a number of "
                                                    "seconds from 1 to 600."));
        c.connectTimeout = *timeout;
    }
    c.options = values.value(QStringLiteral("options"));
    // An application_name that is given, even an empty one, replaces the default; one that is left
    // out keeps it.
    if (values.contains(QStringLiteral("application_name")))
        c.applicationName = values.value(QStringLiteral("application_name"));
    return {c, {}};
}
