/*
 * Reads and writes the device state as a single JSON object. load returns an empty object for a
 * missing file, so a first run has nothing to parse. save goes through QSaveFile, which writes to
 * a temporary file and replaces the target only on commit.
 */
#include "sim/SimStateFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

namespace simstate {

std::optional<QJsonObject> load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.exists())
        return QJsonObject{};
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    // Both a syntax error and valid JSON whose top level is not an object are refused.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("%1 is not a device state: %2").arg(path, parseError.errorString());
        return std::nullopt;
    }
    return doc.object();
}

bool save(const QString &path, const QJsonObject &state, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    f.write(QJsonDocument(state).toJson(QJsonDocument::Indented));
    // The target is replaced only here. If commit fails, the earlier file is left as it was.
    if (!f.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace simstate
