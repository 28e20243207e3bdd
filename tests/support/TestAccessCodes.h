#pragma once

#include "config/AccessCodes.h"

#include <QString>

// Access codes for tests that need the service and the trace level but do
// not test the key derivation itself: the factory codes stored in a test's
// configuration folder with a small iteration count, so that a check takes
// microseconds. The factory hashes at the production count are tested in
// tst_access_codes.
namespace testcodes {

inline constexpr int kIterations = 16;
inline const QString kService = QStringLiteral("lanyard9kit");
inline const QString kTrace = QStringLiteral("vortx");

// Stores the factory codes in `folder` at kIterations; returns `folder`.
inline QString seeded(const QString &folder)
{
    AccessCodes codes(folder, kIterations);
    QString error;
    if (!codes.setCode(AccessLevel::Service, kService, &error) || !codes.setCode(AccessLevel::Trace, kTrace, &error))
        qFatal("cannot store the test access codes in %s: %s", qPrintable(folder), qPrintable(error));
    return folder;
}

} // namespace testcodes
