#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The digest of the settings a write sent: SHA-256 of a canonical text, so
// that two writes of the same settings give the same digest whatever order
// the pairs came in.
using SettingPair = QPair<QString, QString>;

// The canonical text: one line "key=value" per pair, LF-terminated, sorted
// by key and then by value (UTF-16 code units, so independent of the
// locale). A backslash is written "\\", a line feed "\n", a carriage return
// "\r", and an "=" inside a key "\=", so that no two lists give one text.
QString canonicalSettingsText(const QList<SettingPair> &settings);

// SHA-256 of the canonical text's UTF-8 bytes, as 64 lower-case hex digits.
QString settingsDigest(const QList<SettingPair> &settings);
