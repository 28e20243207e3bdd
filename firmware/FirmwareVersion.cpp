/*
 * Reads version texts into numbers plus the digit count each was written with, and compares two
 * versions. parse trims blanks, strips at most one known prefix, and accepts two or three
 * dot-separated runs of 1 to 6 ASCII digits. compare trims both texts and returns Unknown with a
 * reason when either is empty or does not parse. Otherwise it walks the numbers from the major one
 * and stops at the first difference, or at a digit-count mismatch after the first number.
 */
#include "firmware/FirmwareVersion.h"

#include <algorithm>

namespace firmwareversion {

namespace {

// The prefixes the device puts before the number, longest first.
constexpr const char *kPrefixes[] = {"SW:", "SW", "V", "v"};

constexpr int kMaxDigits = 6;
constexpr int kMaxNumbers = 3;

} // namespace

std::optional<TVersion> parse(QStringView text)
{
    QStringView rest = text.trimmed();
    // Order matters here. If "SW" were tried before "SW:", "SW:4.07" would leave ":4.07", which
    // then fails on the colon.
    for (const char *prefix : kPrefixes) {
        if (rest.startsWith(QLatin1String(prefix))) {
            rest = rest.mid(qsizetype(qstrlen(prefix)));
            break;
        }
    }
    // Empty parts are kept, so "4..07" or a trailing "." yields an empty part that is refused
    // below.
    const QList<QStringView> parts = rest.split(u'.');
    if (parts.size() < 2 || parts.size() > kMaxNumbers)
        return std::nullopt;
    TVersion version;
    for (const QStringView part : parts) {
        // Six digits at most keep toInt within int range.
        if (part.isEmpty() || part.size() > kMaxDigits)
            return std::nullopt;
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        // numbers and digits grow together, so index i in one always matches index i in the other.
        version.numbers.append(part.toInt());
        version.digits.append(int(part.size()));
    }
    return version;
}

Comparison compare(const QString &updateVersion, const QString &deviceVersion)
{
    const QString update = updateVersion.trimmed();
    const QString device = deviceVersion.trimmed();
    if (update.isEmpty())
        return {Order::Unknown, QStringLiteral("The update file names no software version (no line \"SWver: \")."
                                               " Whether the device needs it cannot be told.")};
    if (device.isEmpty())
        return {Order::Unknown, QStringLiteral("The device reported no software version. Whether it needs the "
                                               "update %1 cannot be told.")
                                    .arg(update)};
    const std::optional<TVersion> u = parse(update);
    if (!u)
        return {Order::Unknown, QStringLiteral("The update file's version \"%1\" is not a version such as 4.08: "
                                               "whether the device needs it cannot be told.")
                                    .arg(update)};
    const std::optional<TVersion> d = parse(device);
    if (!d)
        return {Order::Unknown, QStringLiteral("The device's software version \"%1\" is not a version such as "
                                               "4.07: whether it needs the update %2 cannot be told.")
                                    .arg(device, update)};

    // Looping to the longer list lets value(i, 0) supply 0 for a missing number. Update "4.07.1"
    // against device "4.07" compares 1 with 0 at the third number and reports Newer.
    const qsizetype count = std::max(u->numbers.size(), d->numbers.size());
    for (qsizetype i = 0; i < count; ++i) {
        const int un = u->numbers.value(i, 0), dn = d->numbers.value(i, 0);
        // A number after the first is a fraction as much as a count: only
        // one written with as many digits (or missing, 0) compares.
        if (i > 0 && i < u->numbers.size() && i < d->numbers.size() && u->digits.at(i) != d->digits.at(i))
            return {Order::Unknown,
                    QStringLiteral("The versions %1 (update file) and %2 (device) write their numbers after the "
                                   "first \".\" with different numbers of digits: which one is newer cannot be "
                                   "told.")
                        .arg(update, device)};
        // The major numbers compare whatever their digit counts ("10.0" beats "9.0"). Later
        // numbers reach this point only with equal widths, so "4.10" against "4.09" compares 10
        // with 9.
        if (un != dn) {
            if (un > dn)
                return {Order::Newer,
                        QStringLiteral("The update %1 is newer than the device's software %2.").arg(update, device)};
            return {Order::Older,
                    QStringLiteral("The device's software %1 is newer than the update %2.").arg(device, update)};
        }
    }
    return {Order::Same,
            QStringLiteral("The device has the update's version %1 already (it reports %2).").arg(update, device)};
}

} // namespace firmwareversion
