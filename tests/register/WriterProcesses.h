#pragma once

// Stations as processes of their own (register_writer): started together,
// released at once through a file they wait for, and read to their end.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <memory>
#include <vector>

class WriterProcesses
{
public:
    explicit WriterProcesses(const QString &folder) : m_go(QDir(folder).filePath(QStringLiteral("go"))) {}

    // Starts a writer with `arguments` (after the program), waiting for the go file.
    void add(QStringList arguments)
    {
        arguments << QStringLiteral("--go") << m_go;
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QStringLiteral(KORVEX_REGISTER_WRITER), arguments);
        m_processes.push_back(std::move(process));
        m_output.append(QString());
    }

    // Waits until every writer is ready, then lets them all go.
    bool release(int timeoutMs = 60000)
    {
        QElapsedTimer waited;
        waited.start();
        for (std::size_t i = 0; i < m_processes.size(); ++i) {
            while (!m_output[qsizetype(i)].contains(QLatin1String("ready\n"))) {
                if (waited.elapsed() > timeoutMs || m_processes[i]->state() == QProcess::NotRunning)
                    return false;
                m_processes[i]->waitForReadyRead(50);
                m_output[qsizetype(i)] += QString::fromUtf8(m_processes[i]->readAllStandardOutput());
            }
        }
        QFile go(m_go);
        return go.open(QIODevice::WriteOnly);
    }

    // The lines writer `i` printed so far, reading what is there now.
    QStringList lines(std::size_t i)
    {
        m_output[qsizetype(i)] += QString::fromUtf8(m_processes[i]->readAllStandardOutput());
        return m_output[qsizetype(i)].split(u'\n', Qt::SkipEmptyParts);
    }

    // Waits until writer `i` printed `count` lines starting with `prefix`.
    bool waitForLines(std::size_t i, const QString &prefix, int count, int timeoutMs = 60000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            if (valuesAfter(i, prefix).size() >= count)
                return true;
            if (m_processes[i]->state() == QProcess::NotRunning)
                return valuesAfter(i, prefix).size() >= count;
            m_processes[i]->waitForReadyRead(20);
        }
        return false;
    }

    // The words after "prefix " in writer `i`'s lines.
    QStringList valuesAfter(std::size_t i, const QString &prefix)
    {
        QStringList values;
        for (const QString &line : lines(i))
            if (line.startsWith(prefix + u' '))
                values << line.mid(prefix.size() + 1);
        return values;
    }

    // Waits for every writer to end; the error text of those that failed.
    QString finish(int timeoutMs = 120000)
    {
        QString failures;
        for (std::size_t i = 0; i < m_processes.size(); ++i) {
            QProcess &process = *m_processes[i];
            if (!process.waitForFinished(timeoutMs)) {
                process.kill();
                process.waitForFinished(5000);
                failures += QStringLiteral("writer %1 did not end\n").arg(i);
            }
            m_output[qsizetype(i)] += QString::fromUtf8(process.readAllStandardOutput());
            const QString errors = QString::fromUtf8(process.readAllStandardError());
            if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
                failures += QStringLiteral("writer %1 failed (%2): %3\n").arg(i).arg(process.exitCode()).arg(errors);
        }
        return failures;
    }

private:
    QString m_go;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QStringList m_output;
};
