#pragma once

// Reference files under tests/data/golden, compared whole, one line per
// entry. With KORVEX_UPDATE_GOLDEN set, the actual lines are written as the
// new reference before the comparison; review the change and give its
// reason in the commit message.
//
// The program that uses it defines KORVEX_TEST_DATA (tests/data).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <vector>

namespace golden {

// The reference `name`. With KORVEX_UPDATE_GOLDEN set, `actual` is written
// as the new reference first.
inline QStringList reference(const QString &name, const QStringList &actual)
{
    QFile file(QStringLiteral(KORVEX_TEST_DATA "/golden/") + name);
    if (qEnvironmentVariableIsSet("KORVEX_UPDATE_GOLDEN") && QFileInfo(file).dir().mkpath(QStringLiteral("."))
        && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write((actual.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1());
        file.close();
    }
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("missing reference file ") + name};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\n"));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The difference of two lists of lines as the lines of each that the other
// lacks ("-" the reference's, "+" the actual's), numbered, with two lines
// of context around each change; empty when they are equal.
inline QString diff(const QStringList &expected, const QStringList &actual)
{
    if (expected == actual)
        return {};
    // The common beginning and end are left aside; the rest is matched by
    // its longest common subsequence, or shown whole when it is too long
    // for that.
    qsizetype head = 0;
    while (head < expected.size() && head < actual.size() && expected[head] == actual[head])
        ++head;
    qsizetype tail = 0;
    while (tail < expected.size() - head && tail < actual.size() - head
           && expected[expected.size() - 1 - tail] == actual[actual.size() - 1 - tail])
        ++tail;
    const qsizetype n = expected.size() - head - tail;
    const qsizetype m = actual.size() - head - tail;

    struct Op
    {
        char kind; // ' ', '-', '+'
        qsizetype e, a;
    };
    std::vector<Op> ops;
    for (qsizetype i = 0; i < head; ++i)
        ops.push_back({' ', i, i});
    if (n * m <= 4'000'000) {
        // lcs[i][j]: the longest common subsequence of the rests from i and j.
        std::vector<std::vector<int>> lcs(std::size_t(n + 1), std::vector<int>(std::size_t(m + 1), 0));
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                lcs[std::size_t(i)][std::size_t(j)] =
                    expected[head + i] == actual[head + j]
                        ? lcs[std::size_t(i + 1)][std::size_t(j + 1)] + 1
                        : std::max(lcs[std::size_t(i + 1)][std::size_t(j)], lcs[std::size_t(i)][std::size_t(j + 1)]);
        qsizetype i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && expected[head + i] == actual[head + j]) {
                ops.push_back({' ', head + i++, head + j++});
            } else if (i < n
                       && (j == m
                           || lcs[std::size_t(i + 1)][std::size_t(j)] >= lcs[std::size_t(i)][std::size_t(j + 1)])) {
                ops.push_back({'-', head + i++, head + j});
            } else {
                ops.push_back({'+', head + i, head + j++});
            }
        }
    } else {
        for (qsizetype i = 0; i < n; ++i)
            ops.push_back({'-', head + i, head});
        for (qsizetype j = 0; j < m; ++j)
            ops.push_back({'+', head + n, head + j});
    }
    for (qsizetype k = 0; k < tail; ++k)
        ops.push_back({' ', expected.size() - tail + k, actual.size() - tail + k});

    // Context: two unchanged lines either side of a change.
    constexpr std::size_t kContext = 2;
    constexpr int kMaxLines = 300;
    std::vector<bool> shown(ops.size(), false);
    for (std::size_t k = 0; k < ops.size(); ++k) {
        if (ops[k].kind == ' ')
            continue;
        const std::size_t from = k > kContext ? k - kContext : 0;
        for (std::size_t c = from; c <= std::min(ops.size() - 1, k + kContext); ++c)
            shown[c] = true;
    }
    QString out = QStringLiteral("  (\"-\" line N of the reference, \"+\" line N of this run)\n");
    int lines = 0;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        if (!shown[k]) {
            if (k > 0 && shown[k - 1])
                out += QStringLiteral("  ...\n");
            continue;
        }
        if (++lines > kMaxLines) {
            out += QStringLiteral("  (more differences follow)\n");
            break;
        }
        const Op &op = ops[k];
        const qsizetype number = (op.kind == '+' ? op.a : op.e) + 1;
        const QString &text = op.kind == '+' ? actual[op.a] : expected[op.e];
        out += QStringLiteral("%1 %2  %3\n").arg(QLatin1Char(op.kind)).arg(number, 5).arg(text);
    }
    return out;
}

} // namespace golden

// Compares `actual` with the reference file `name` whole; a difference
// fails the test with the lines that differ.
#define KORVEX_COMPARE_GOLDEN(name, actual) \
    do { \
        const QString golden_name_ = (name); \
        const QStringList golden_actual_ = (actual); \
        const QString golden_diff_ = golden::diff(golden::reference(golden_name_, golden_actual_), golden_actual_); \
        if (!golden_diff_.isEmpty()) \
            QFAIL( \
                qPrintable(QStringLiteral("differs from tests/data/golden/%1 (KORVEX_UPDATE_GOLDEN=1 renews it):\n%2") \
                               .arg(golden_name_, golden_diff_))); \
    } while (false)
