#pragma once

#include "link/DeviceLine.h"

#include <QList>

// A line that opens anything and records what is written; tests feed it
// the device's sentences.
class FakeLine final : public IDeviceLine
{
public:
    bool open(const QString &, QString *) override
    {
        opened = true;
        return true;
    }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    void write(const QByteArray &bytes) override
    {
        if (opened)
            written.append(bytes);
    }
    void feed(const QString &captured) { emit this->captured(captured); }

    bool opened = false;
    QList<QByteArray> written;
};
