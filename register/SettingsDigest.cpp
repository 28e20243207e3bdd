/*
 * Builds a settings digest that ignores the order of the pairs: they are escaped, sorted by key
 * and then by value, joined into "key=value" lines, and hashed with SHA-256.
 */
#include "register/SettingsDigest.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

QString escapedSettingText(const QString &text, bool key)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (key && c == u'=')
            out += QStringLiteral("\\=");
        else
            out += c;
    }
    return out;
}

} // namespace

QString canonicalSettingsText(const QList<SettingPair> &settings)
{
    QList<SettingPair> sorted = settings;
    // Compares UTF-16 code units case by case. Equal keys fall back to the value, so the order
    // does not depend on the input order.
    std::sort(sorted.begin(), sorted.end(), [](const SettingPair &a, const SettingPair &b) {
        const int byKey = a.first.compare(b.first, Qt::CaseSensitive);
        return byKey != 0 ? byKey < 0 : a.second.compare(b.second, Qt::CaseSensitive) < 0;
    });
    QString text;
    for (const SettingPair &pair : sorted)
        text += escapedSettingText(pair.first, true) + u'=' + escapedSettingText(pair.second, false) + u'\n';
    return text;
}

QString settingsDigest(const QList<SettingPair> &settings)
{
    // toHex gives lower-case digits, and fromLatin1 is enough because they are all ASCII.
    return QString::fromLatin1(
        QCryptographicHash::hash(canonicalSettingsText(settings).toUtf8(), QCryptographicHash::Sha256).toHex());
}
