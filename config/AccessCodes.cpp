/*
 * Keeps the service and trace codes as salted PBKDF2 hashes in an INI file. ensureLoaded() runs
 * once per object: it either writes the factory hashes into a new file, or reads both sections and
 * leaves an empty hash wherever an entry cannot be decoded. checkCode() and setCode() both load
 * first, then compare through matches(), which always derives before it compares. setCode()
 * changes only the in-memory entry of its level, writes both levels through writeFile(), and
 * restores the old entry when the write fails.
 */
#include "config/AccessCodes.h"

#include "config/IniText.h"
#include "config/OwnerOnlyFile.h"
#include "config/Pbkdf2.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// The factory codes, as salt and PBKDF2-HMAC-SHA256 hash (100000 rounds).
constexpr const char *kFactoryServiceSalt = "45a89e51c570e305b5a8dc77b48844bf";
constexpr const char *kFactoryServiceHash = "5a1a5bf21d6cfc61b85b65fa2a5092f24842e8899bac0189eb571bdab94b247d";
constexpr const char *kFactoryTraceSalt = "eaec3ae4fd78c9e53dd7d2e465ccda00";
constexpr const char *kFactoryTraceHash = "898ca45f7613578396e82a5e747173a97b5cdfd9879798130d05a195017b34a8";

const QString kServiceSection = QStringLiteral("Service");
const QString kTraceSection = QStringLiteral("Trace");
const QString kSaltKey = QStringLiteral("Salt");
const QString kHashKey = QStringLiteral("Hash");

bool isHex(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

// A hex text of exactly `bytes` bytes; empty otherwise.
QByteArray fromHex(const QString &text, int bytes)
{
    // The exact length is checked before decoding: a salt needs 32 hex characters for its 16 bytes
    // and a hash needs 64 for 32; anything else decodes to empty.
    if (text.size() != 2 * bytes || !isHex(text))
        return {};
    return QByteArray::fromHex(text.toLatin1());
}

AccessCodes::Stored factory(const char *salt, const char *hash)
{
    return {QByteArray::fromHex(salt), QByteArray::fromHex(hash)};
}

AccessCodes::Stored readStored(const TSettingEntries &entries, const QString &section)
{
    QString salt, hash;
    bool haveSalt = false, haveHash = false;
    // Only entries of the given section count, and the first Salt and first Hash found win over
    // any later duplicates.
    for (const TSettingEntry &e : entries) {
        if (e.section != section)
            continue;
        if (e.key == kSaltKey && !haveSalt) {
            salt = e.value;
            haveSalt = true;
        } else if (e.key == kHashKey && !haveHash) {
            hash = e.value;
            haveHash = true;
        }
    }
    AccessCodes::Stored stored{fromHex(salt, AccessCodes::kSaltBytes), fromHex(hash, AccessCodes::kHashBytes)};
    // A missing or malformed salt clears the hash too, so a half-readable entry can never match.
    if (stored.salt.isEmpty() || stored.hash.isEmpty())
        stored.hash.clear();
    return stored;
}

QByteArray randomSalt()
{
    QByteArray salt(AccessCodes::kSaltBytes, '\0');
    QRandomGenerator *rng = QRandomGenerator::system();
    for (qsizetype i = 0; i < salt.size(); ++i)
        salt[i] = char(rng->bounded(256));
    return salt;
}

} // namespace

// An iteration count below 1, such as 0 or a negative one, is raised to 1.
AccessCodes::AccessCodes(const QString &configFolder, int iterations)
    : m_folder(configFolder), m_iterations(qMax(1, iterations))
{}

QByteArray AccessCodes::derive(const QByteArray &code, const QByteArray &salt) const
{
    return pbkdf2HmacSha256(code, salt, m_iterations, kHashBytes);
}

QString AccessCodes::defaultConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString AccessCodes::filePath() const
{
    return QDir(m_folder).filePath(QLatin1String(kFileName));
}

bool AccessCodes::prepare()
{
    ensureLoaded();
    return m_lastError.isEmpty();
}

void AccessCodes::ensureLoaded()
{
    // Loading happens once per object, so later calls keep the codes and the error from the first
    // load.
    if (m_loaded)
        return;
    m_loaded = true;
    m_lastError.clear();
    QFile file(filePath());
    // With no file yet, the factory hashes go into use and are written out. If the folder or file
    // cannot be made, they stay in use and lastError is set.
    if (!file.exists()) {
        m_service = factory(kFactoryServiceSalt, kFactoryServiceHash);
        m_trace = factory(kFactoryTraceSalt, kFactoryTraceHash);
        QString error;
        if (!QDir().mkpath(m_folder))
            m_lastError =
                QStringLiteral("The folder \"%1\" cannot be created.").arg(QDir::toNativeSeparators(m_folder));
        else if (!writeFile(&error))
            m_lastError = error;
        return;
    }
    // A file that cannot be read opens no level.
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("The file \"%1\" cannot be read: %2")
                          .arg(QDir::toNativeSeparators(filePath()), file.errorString());
        m_service = {};
        m_trace = {};
        return;
    }
    // At most 64 KiB of the file are read, and each section is decoded on its own. A bad section
    // gets an empty hash and sets lastError, but the other level can still open.
    const TSettingEntries entries = ini::read(file.read(64 * 1024));
    m_service = readStored(entries, kServiceSection);
    m_trace = readStored(entries, kTraceSection);
    if (m_service.hash.isEmpty() || m_trace.hash.isEmpty())
        m_lastError = QStringLiteral("The file \"%1\" holds an unreadable access code.")
                          .arg(QDir::toNativeSeparators(filePath()));
}

bool AccessCodes::writeFile(QString *error) const
{
    const TSettingEntries entries = {
        {kServiceSection, kSaltKey, QString::fromLatin1(m_service.salt.toHex())},
        {kServiceSection, kHashKey, QString::fromLatin1(m_service.hash.toHex())},
        {kTraceSection, kSaltKey, QString::fromLatin1(m_trace.salt.toHex())},
        {kTraceSection, kHashKey, QString::fromLatin1(m_trace.hash.toHex())},
    };
    return writeOwnerOnlyFile(filePath(), ini::write(entries), error);
}

bool AccessCodes::matches(const Stored &stored, const QByteArray &code) const
{
    // Derived even for an unusable entry, so that every entry costs the same.
    const QByteArray derived = derive(code, stored.salt);
    return !stored.hash.isEmpty() && equalInConstantTime(derived, stored.hash);
}

AccessLevel AccessCodes::checkCode(const QString &text)
{
    ensureLoaded();
    // The time taken tells no more than the level the window then opens.
    const QByteArray code = text.toUtf8();
    // The service entry is tried first; a text that matches it is never compared with the trace
    // entry.
    if (matches(m_service, code))
        return AccessLevel::Service;
    if (matches(m_trace, code))
        return AccessLevel::Trace;
    return AccessLevel::Lock;
}

bool AccessCodes::setCode(AccessLevel level, const QString &newCode, QString *error)
{
    // Every refusal goes through this helper, which writes the message only when the caller passed
    // an error pointer.
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // Both of these refusals come before loading, so they never touch the file.
    if (level == AccessLevel::Lock)
        return fail(QStringLiteral("Only the service and the trace code can be set."));
    if (newCode.isEmpty())
        return fail(QStringLiteral("The access code must not be empty."));
    ensureLoaded();
    const Stored &other = level == AccessLevel::Service ? m_trace : m_service;
    // The check uses the other level's own salt, so reusing its code is caught even though the new
    // code will get a different salt.
    if (matches(other, newCode.toUtf8()))
        return fail(QStringLiteral("The service and the trace code must differ."));
    if (!QDir().mkpath(m_folder))
        return fail(QStringLiteral("The folder \"%1\" cannot be created.").arg(QDir::toNativeSeparators(m_folder)));

    Stored fresh;
    fresh.salt = randomSalt();
    fresh.hash = derive(newCode.toUtf8(), fresh.salt);
    Stored &target = level == AccessLevel::Service ? m_service : m_trace;
    const Stored before = target;
    // The new entry is placed before writing because writeFile() stores both levels from the
    // members. A failed write puts the previous entry back, so memory matches the file again.
    target = fresh;
    QString writeError;
    if (!writeFile(&writeError)) {
        target = before;
        return fail(writeError);
    }
    return true;
}
