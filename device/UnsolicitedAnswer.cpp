/*
 * Scans one captured sentence for the answers that arrive outside an exchange and fills each field
 * only when its text sits at the fixed offsets. ACK is tested only when FREQ is not at 9, and only
 * while the track-delete flag is set. The mothership test runs on the same text regardless of the
 * first two.
 */
#include "device/UnsolicitedAnswer.h"

#include "device/NumberText.h"

namespace {

// Checks the length first, so a text that ends before the keyword would simply does not match.
bool readsAt(const QString &text, qsizetype pos, QStringView keyword)
{
    return text.size() >= pos + keyword.size() && QStringView(text).mid(pos, keyword.size()) == keyword;
}

} // namespace

UnsolicitedAnswer parseUnsolicited(const QString &captured, bool trackDeleteFlag)
{
    UnsolicitedAnswer answer;
    const QStringView text(captured);

    if (readsAt(captured, 9, u"FREQ")) {
        // The two channel fields span 14..17 and 19..22, so 23 characters are the minimum; a
        // shorter FREQ sentence sets nothing.
        if (captured.size() >= 23)
            answer.frequency =
                UnsolicitedAnswer::Channels{chooseChannel(text.mid(14, 4)), chooseChannel(text.mid(19, 4))};
    } else if (trackDeleteFlag && readsAt(captured, 9, u"ACK")) {
        answer.trackDeleted = true;
    }

    // "NSHID,0<n>," with n from 0 to 7
    if (readsAt(captured, 9, u"NSHID,0") && captured.size() >= 18 && captured[17] == u',') {
        const char16_t n = captured[16].unicode();
        if (n >= u'0' && n <= u'7') {
            const QStringView mmsi = text.mid(18, 9);
            // The slot is kept even when the nine-character field is short or not a number; only
            // the MMSI is then left empty.
            answer.mothership = UnsolicitedAnswer::Mothership{
                int(n - u'0'), mmsi.size() == 9 && numtext::parseDigits(mmsi) ? mmsi.toString() : QString()};
        }
    }
    return answer;
}
