#include "link/TrafficLog.h"

#include "link/Cp1252.h"

#include <QDir>

#include <cctype>

namespace {

// Key field positions (16..70) of the responses that carry a key.
constexpr qsizetype kKeyFirst = 16;
constexpr qsizetype kKeyLast = 70;

// The device's answers and the tool's commands that carry a key.
bool carriesKey(const QString &captured)
{
    return captured.startsWith(QLatin1String("PKVX,RES,SECURE,"))
        || captured.startsWith(QLatin1String("PKVX,RES,TAMPER,"))
        || captured.startsWith(QLatin1String("PKVX,SET,SECURE,"))
        || captured.startsWith(QLatin1String("PKVX,SET,TAMPER,"));
}

} // namespace

QString TrafficLog::fileName(const QDate &date)
{
    return QStringLiteral("Log") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

QString TrafficLog::masked(const QString &captured)
{
    if (!carriesKey(captured))
        return captured;
    // The key is written as "0x" groups: the group prefixes stay, the
    // digits become '*'.
    QString out = captured;
    const qsizetype last = qMin(kKeyLast, out.size() - 1);
    for (qsizetype i = kKeyFirst; i <= last; ++i) {
        const char c = out.at(i).toLatin1();
        const bool groupPrefix =
            c == '0' && i + 1 < out.size() && (out.at(i + 1) == QLatin1Char('x') || out.at(i + 1) == QLatin1Char('X'));
        if (std::isxdigit(static_cast<unsigned char>(c)) && !groupPrefix)
            out[i] = QLatin1Char('*');
    }
    return out;
}

bool TrafficLog::open(const QString &folder, const QDate &date)
{
    if (m_file.isOpen())
        return true;
    m_file.setFileName(QDir(folder).filePath(fileName(date)));
    // The log is readable by its owner only, also when an older run left
    // the day's file with wider rights.
    constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!m_file.open(QIODevice::Append | QIODevice::WriteOnly, kOwnerOnly)
        && !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly))
        return false;
    m_file.setPermissions(kOwnerOnly);
    return true;
}

void TrafficLog::append(const QString &captured)
{
    if (!m_file.isOpen())
        return;
    m_file.write(cp1252::encode(masked(captured)));
    m_file.write("\n");
    m_file.flush();
}

void TrafficLog::close()
{
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}
