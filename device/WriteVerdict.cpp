/*
 * Judges a write from the read-back states of the indicators marked for the verdict. Each such
 * indicator is counted as unconfirmed or differing, and the message text is built from the two
 * caption lists. Success needs both lists empty.
 */
#include "device/WriteVerdict.h"

namespace {

const char *const kProgrammingFailed = "Programming failed!\n\r";
const char *const kMmsiRefused = "You cannot change MMSI. Send unit back to your distributor for programming MMSI!";

} // namespace

WriteVerdict judgeWrite(const std::array<IndicatorState, IndicatorCount> &states)
{
    WriteVerdict v;
    bool idDiffers = false;
    for (const IndicatorRow &row : indicatorTable()) {
        if (!row.inVerdict)
            continue;
        const IndicatorState &state = states[std::size_t(row.id)];
        // Unconfirmed takes precedence: a disabled or unconfirmed indicator is never listed as
        // differing, even when its down flag is set.
        if (!state.enabled || !state.confirmed) {
            v.unconfirmed << QString::fromLatin1(row.caption);
        } else if (state.down) {
            v.differing << QString::fromLatin1(row.caption);
            idDiffers = idDiffers || row.id == IndicatorId::ID;
        }
    }
    v.success = v.differing.isEmpty() && v.unconfirmed.isEmpty();
    if (v.success) {
        v.caption = QStringLiteral("Information");
        v.text = QStringLiteral("Programming was successful");
        return v;
    }
    v.caption = QStringLiteral("Error");
    // The identifiers alone: the device refuses them, and only the
    // distributor can program them.
    if (idDiffers && v.differing.size() == 1 && v.unconfirmed.isEmpty()) {
        v.text = QString::fromLatin1(kProgrammingFailed) + QString::fromLatin1(kMmsiRefused);
        return v;
    }
    // chopped(2) drops that trailing line break, so the first line joins cleanly with the CRLF
    // separators used below.
    QStringList lines{QString::fromLatin1(kProgrammingFailed).chopped(2)};
    if (!v.differing.isEmpty())
        lines << QStringLiteral("The device reports other values for:") << v.differing;
    if (!v.unconfirmed.isEmpty())
        lines << QStringLiteral("The device did not confirm:") << v.unconfirmed;
    if (idDiffers)
        lines << QString::fromLatin1(kMmsiRefused);
    lines << QStringLiteral("Check the device and the connection, then press \"Save to Device\" again.");
    v.text = lines.join(QStringLiteral("\r\n"));
    return v;
}
