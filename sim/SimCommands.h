#pragma once

#include "sim/SimConfig.h"
#include "sim/SimOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

// The acknowledgement a command earns.
enum class SimAck {
    Plain, // PKVX,RES,ACK
    Map,   // PKVX,RES,MAP,ACK
};

// One configuration command: "PKVX,SET,<keyword>,..." or the standard
// "AISSD,..." / "AIVSD,..." (keywords "SSD" and "VSD"). `params` are the
// comma-separated fields after the keyword, `rest` the raw text after the
// keyword's comma.
struct ConfigCommand
{
    QString keyword;
    QStringList params;
    QString rest;
};

// Applies a configuration command to `config` when it is well formed and the
// variant knows it; returns the acknowledgement to send. Nothing (and
// `config` unchanged) for a malformed, unknown or refused command.
std::optional<SimAck> applyConfigCommand(const ConfigCommand &command, SimConfig &config, const SimOptions &options);

// Whether `keyword` names a configuration command at all.
bool isConfigCommand(const QString &keyword);

// Key text: eight words "0x" + four hex digits, normalised to upper case;
// nothing when malformed.
std::optional<QString> normalisedKey(const QStringList &words);
