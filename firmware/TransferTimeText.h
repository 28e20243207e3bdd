#pragma once

#include <QString>

#include <optional>

// How the update window words the size and the duration of a transfer.
// Numbers never depend on the user's locale.
namespace transfertext {

// A duration rounded up to whole seconds: "45 s", or "2:03 min" from one
// minute on.
QString duration(qint64 ms);

// Shown before a run: "133 blocks, about 2:03 min at 19200 baud".
QString summary(int blocks, qint64 durationMs, int baud);

// The progress bar's text: "%p%", and while time is still needed and known
// "%p%, 1:23 min left".
QString progressFormat(std::optional<qint64> remainingMs);

} // namespace transfertext
