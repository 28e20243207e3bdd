#pragma once

// The reference files of the production line's formats under
// tests/data/line, compared byte for byte (line ends included). With
// KORVEX_UPDATE_GOLDEN set, the actual bytes are written as the new
// reference first; review the change and give its reason in the commit
// message. The program defines KORVEX_TEST_DATA (tests/data).

#include "support/GoldenFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace linereference {

inline QByteArray reference(const QString &name, const QByteArray &actual)
{
    QFile file(QStringLiteral(KORVEX_TEST_DATA "/line/") + name);
    if (qEnvironmentVariableIsSet("KORVEX_UPDATE_GOLDEN") && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(actual);
        file.close();
    }
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing reference file>");
}

// Lines as the difference shows them, a CR as "\r".
inline QStringList shownLines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).replace(QStringLiteral("\r"), QStringLiteral("\\r")).split(u'\n');
}

} // namespace linereference

#define KORVEX_COMPARE_LINE_REFERENCE(name, actual) \
    do { \
        const QString line_reference_name_ = (name); \
        const QByteArray line_reference_actual_ = (actual); \
        const QByteArray line_reference_expected_ = \
            linereference::reference(line_reference_name_, line_reference_actual_); \
        if (line_reference_expected_ != line_reference_actual_) \
            QFAIL(qPrintable( \
                QStringLiteral("differs from tests/data/line/%1 (KORVEX_UPDATE_GOLDEN=1 renews it):\n%2") \
                    .arg(line_reference_name_, golden::diff(linereference::shownLines(line_reference_expected_), \
                                                            linereference::shownLines(line_reference_actual_))))); \
    } while (false)
