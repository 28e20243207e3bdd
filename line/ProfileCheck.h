#pragma once

#include "line/FileProblem.h"
#include "line/Profile.h"

#include <QList>
#include <QString>

#include <optional>

struct ProfileRead
{
    std::optional<Profile> profile; // set only when there is no problem
    QList<FileProblem> problems;    // each names its file and line
};

// Reads the profile `path` and every file it names, and checks them as the
// tool would before it writes anything: the settings file loads and
// staging takes its values; the map file loads with the region pages of
// `dataFolder` (the region its extension names) and holds only what the
// device can hold; the update file is one and names its version; the
// MMSI list holds nine-digit MMSIs, each once, and its ledger (if there is
// one) reads and leaves an MMSI to hand out. A missing or refused file is
// named at the profile's line that names it; a bad MMSI at the list's line,
// a bad ledger entry at the ledger's. Reads only: writes no file.
ProfileRead readProfile(const QString &path, const QString &dataFolder);
