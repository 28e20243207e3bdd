#pragma once

#include <QByteArray>
#include <QString>

// A made-up update file for trying the update against the simulated device:
// a readable header with "SWver: <version>" and a note that it is a demo,
// CR LF CR LF, then 32 + imageSize deterministic pseudo-random bytes. It
// holds no firmware; the same arguments always give the same bytes.
namespace demoupdate {

inline constexpr char kDefaultVersion[] = "4.08";
inline constexpr qint64 kDefaultImageSize = 200 * 1024;
inline constexpr quint32 kDefaultSeed = 0x4B565831u; // "KVX1"

QByteArray header(const QString &version);
QByteArray build(const QString &version = QString::fromLatin1(kDefaultVersion), qint64 imageSize = kDefaultImageSize,
                 quint32 seed = kDefaultSeed);

// "Demo_Update_<version>.kvx"
QString fileName(const QString &version = QString::fromLatin1(kDefaultVersion));

} // namespace demoupdate
