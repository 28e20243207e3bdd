#pragma once

#include "config/AccessLevel.h"

#include <QByteArray>
#include <QString>

// The service and trace access codes. Only salted hashes are kept:
// PBKDF2-HMAC-SHA256 with a random salt per code, hex-encoded, in the file
// "AccessCodes.ini" of the tool's configuration folder (readable by its
// owner only). On first use the file is created with the hashes of the
// factory codes; the program carries nothing but those hashes.
class AccessCodes
{
public:
    // Rounds of the key derivation. The factory hashes are made with this
    // count; a store made with another count (tests take a small one) holds
    // only codes set through it.
    static constexpr int kIterations = 100000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kHashBytes = 32;
    static constexpr const char *kFileName = "AccessCodes.ini";

    // `configFolder`: where the file lives (tests pass a temporary folder);
    // `iterations`: rounds of the key derivation, at least 1.
    explicit AccessCodes(const QString &configFolder = defaultConfigFolder(), int iterations = kIterations);

    // The tool's configuration folder (needs the application name set).
    static QString defaultConfigFolder();

    QString filePath() const;

    // Reads the stored codes, creating the file with the factory hashes on
    // the tool's first start; false when that went wrong (lastError()).
    // checkCode() and setCode() do it themselves when it was not done.
    bool prepare();

    // The level `text` opens: exact comparison, letter case included;
    // anything that is neither code (also an empty text) locks. The derived
    // bytes are compared in constant time.
    AccessLevel checkCode(const QString &text);

    // Stores a new code for the service or the trace level (a fresh salt).
    // Refused: the lock level, an empty code, the code of the other level.
    // On failure returns false and sets `error`.
    bool setCode(AccessLevel level, const QString &newCode, QString *error);

    // Why the stored codes could not be read or the first file written
    // (the factory hashes are used meanwhile); empty when all went well.
    QString lastError() const { return m_lastError; }

    struct Stored
    {
        QByteArray salt;
        QByteArray hash; // empty when the file's entry is unreadable: never matches
    };

private:
    void ensureLoaded();
    bool writeFile(QString *error) const;
    QByteArray derive(const QByteArray &code, const QByteArray &salt) const;
    bool matches(const Stored &stored, const QByteArray &code) const;

    QString m_folder;
    int m_iterations = kIterations;
    bool m_loaded = false;
    Stored m_service;
    Stored m_trace;
    QString m_lastError;
};
