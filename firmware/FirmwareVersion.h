#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Software versions as the device and the update files give them: a major
// number and one or two more, separated by "." ("4.07", "4.07.1"). The
// device's identity answer gives the bare version ("4.07", or with a "V"
// as "V3.72"), its restart greeting the version after "SW:" or "SW"
// ("SW:4.07"), an update file's header the text after "SWver: ". Blanks
// around the version are ignored.
namespace firmwareversion {

struct TVersion
{
    QList<int> numbers; // major first
    QList<int> digits;  // how many digits each number was written with
};

// Nothing when `text` is not a version in one of these forms.
std::optional<TVersion> parse(QStringView text);

enum class Order {
    Newer,   // the update is newer than the device's software
    Same,    // the device has this version
    Older,   // the device's software is newer than the update
    Unknown, // a version is missing, in another form, or the two cannot be compared
};

struct Comparison
{
    Order order = Order::Unknown;
    QString reason; // a sentence that names both versions, or what could not be read
};

// Whether the update file's version is newer than the device's. The major
// numbers compare as numbers; a later number compares only with one written
// with as many digits ("4.10" and "4.09"): "4.7" against "4.07" could mean
// 4.70 or 4.07 and is reported as Unknown, never guessed. A number one of
// the two lacks counts as 0 ("4.07" is "4.07.0").
Comparison compare(const QString &updateVersion, const QString &deviceVersion);

} // namespace firmwareversion
