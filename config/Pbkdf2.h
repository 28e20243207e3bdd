#pragma once

#include <QByteArray>

// PBKDF2 with HMAC-SHA256 as the password-based key derivation (RFC 8018):
// `length` bytes derived from `password` and `salt` in `iterations` rounds.
QByteArray pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);

// Compares two byte strings in time that depends only on their lengths.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b);
