#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The device's state kept in a JSON file between runs.
namespace simstate {

// Nothing and *error set when the file exists but cannot be read or parsed;
// an empty object when it does not exist yet.
std::optional<QJsonObject> load(const QString &path, QString *error);

// Written whole or not at all (a crash never leaves half a file).
bool save(const QString &path, const QJsonObject &state, QString *error);

} // namespace simstate
