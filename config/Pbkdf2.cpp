/*
 * Derives keys with PBKDF2-HMAC-SHA256 and compares byte strings without stopping at the first
 * difference. One HMAC object, keyed once with the password, is reset and reused for every block
 * and every iteration.
 */
#include "config/Pbkdf2.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

QByteArray pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray derived;
    // A zero or negative count gives an empty result rather than a key.
    if (iterations < 1 || length < 1)
        return derived;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // Each block yields one 32-byte SHA-256 output. For length 40, blocks 1 and 2 are computed (64
    // bytes) and then truncated to 40.
    for (quint32 block = 1; derived.size() < length; ++block) {
        // U1 = PRF(password, salt || INT(block)), Uj = PRF(password, Uj-1)
        QByteArray blockIndex(4, '\0');
        blockIndex[0] = char((block >> 24) & 0xFF);
        blockIndex[1] = char((block >> 16) & 0xFF);
        blockIndex[2] = char((block >> 8) & 0xFF);
        blockIndex[3] = char(block & 0xFF);
        mac.reset();
        mac.addData(salt);
        mac.addData(blockIndex);
        QByteArray u = mac.result();
        QByteArray t = u;
        char *tp = t.data();
        const qsizetype n = t.size();
        // t holds the running XOR of U1..Uj, and u holds only the latest HMAC output, which feeds
        // the next round.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            const char *up = u.constData();
            for (qsizetype k = 0; k < n; ++k)
                tp[k] = char(tp[k] ^ up[k]);
        }
        derived += t;
    }
    derived.truncate(length);
    return derived;
}

bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differences are ORed together instead of returned at the first mismatch, so for equal sizes
    // the loop always runs over every byte.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
