/*
 * Parses the bootloader's byte stream one byte at a time into frames and '$' sentences. In Ready
 * state a sliding window of recent bytes watches for a frame name, which switches to Header, Block
 * or Config. Those states collect the payload and report through the Host callbacks. Header and
 * config frames end by byte count, but a block ends only when the owner calls blockGapElapsed
 * after a quiet line. The image ends on a short block, on reaching the known size, or through
 * imageEndElapsed.
 */
#include "sim/SimBootloader.h"

#include "link/Cp1252.h"


namespace {
const QByteArray kDataStart = QByteArrayLiteral("DataStart");
const QByteArray kDataNext = QByteArrayLiteral("DataNext");
const QByteArray kConfigStart = QByteArrayLiteral("ConfigStart");
// A longer sentence is cut to this many bytes but still ends only at its newline.
constexpr qsizetype kMaxSentence = 999;
} // namespace

void SimBootloader::receive(const QByteArray &bytes)
{
    if (m_silent)
        return;
    for (char c : bytes)
        byte(c);
}

void SimBootloader::byte(char c)
{
    switch (m_state) {
    case State::Header:
        m_frame.append(c);
        if (m_frame.size() == kHeaderSize) {
            m_state = State::Ready;
            m_headerDone = true;
            m_received = 0;
            m_blocks = 0;
            m_host.logFrame(QStringLiteral("DataStart[%1]").arg(kHeaderSize));
            m_host.notice(QStringLiteral("PKVX,BOO,Next"));
        }
        return;
    case State::Config:
        m_frame.append(c);
        if (m_frame.size() == kConfigSize) {
            m_state = State::Ready;
            m_host.logFrame(QStringLiteral("ConfigStart[%1]").arg(kConfigSize));
            m_host.configReceived(m_frame);
        }
        return;
    // Storing stops one byte past the limit, so finishBlock sees a size above kBlockSize and
    // refuses the block without holding all of the excess.
    case State::Block:
        // A block longer than allowed is still collected to its end, then refused.
        if (m_frame.size() <= kBlockSize)
            m_frame.append(c);
        // Each byte restarts the gap timer, so a block ends only after the line has been quiet for
        // the whole gap.
        m_host.armBlockGap();
        return;
    case State::Ready:
        break;
    }

    if (m_inSentence) {
        if (c == '\n') {
            m_inSentence = false;
            m_host.sentence(cp1252::decode(m_sentence));
            m_sentence.clear();
        } else if (m_sentence.size() < kMaxSentence) {
            m_sentence.append(c);
        }
        return;
    }
    if (c == '$') {
        m_inSentence = true;
        m_sentence.clear();
        m_token.clear();
        return;
    }
    m_token.append(c);
    // The window is as long as the longest name, "ConfigStart" (11 bytes), which is enough for
    // endsWith to find any of the three names.
    if (m_token.size() > kConfigStart.size())
        m_token.remove(0, m_token.size() - kConfigStart.size());
    if (m_token.endsWith(kDataStart)) {
        m_token.clear();
        m_frame.clear();
        m_state = State::Header;
    } else if (m_token.endsWith(kDataNext)) {
        m_token.clear();
        m_frame.clear();
        m_state = State::Block;
        m_host.armBlockGap(); // an empty block ends with the pause, too
    } else if (m_token.endsWith(kConfigStart)) {
        m_token.clear();
        m_frame.clear();
        m_state = State::Config;
    }
}

void SimBootloader::blockGapElapsed()
{
    if (!m_silent && m_state == State::Block)
        finishBlock();
}

void SimBootloader::finishBlock()
{
    m_state = State::Ready;
    const qsizetype n = m_frame.size();
    m_host.logFrame(n > kBlockSize ? QStringLiteral("DataNext[>%1]").arg(kBlockSize)
                                   : QStringLiteral("DataNext[%1]").arg(n));
    // A block that arrives before any header is refused in the same way as an oversized one.
    if (n > kBlockSize || !m_headerDone) {
        m_host.notice(QStringLiteral("PKVX,BOO,Error"));
        m_host.abort();
        return;
    }
    // Example: with faultAfterBlocks 2, blocks 0 and 1 are accepted, and the check fires on the
    // next block, when m_blocks is 2.
    if (m_fault != Fault::None && m_faultAfterBlocks >= 0 && m_blocks >= m_faultAfterBlocks) {
        if (m_fault == Fault::Silent) {
            m_silent = true;
            return;
        }
        // A brown-out or a watchdog: the old firmware starts again.
        m_host.notice(QStringLiteral("PKVX,BOO,Restarting"));
        m_host.abort();
        return;
    }
    // A repeated block is not counted, so m_received and m_blocks cover only accepted data.
    if (m_host.blockFault()) {
        m_host.notice(QStringLiteral("PKVX,BOO,Repeat"));
        return;
    }
    m_received += n;
    ++m_blocks;
    // Example: with imageSize 3104, the second full block brings m_received to 3104 and ends the
    // image. With a size of -1 only a short block ends it; otherwise the image-end timer decides.
    const bool last = n < kBlockSize || (m_imageSize >= 0 && m_received >= m_imageSize);
    if (last) {
        m_host.notice(QStringLiteral("PKVX,BOO,Restarting"));
        m_host.updateComplete();
    } else {
        m_host.notice(QStringLiteral("PKVX,BOO,Next"));
        m_host.armImageEnd();
    }
}

void SimBootloader::imageEndElapsed()
{
    // Needs at least one accepted block and no frame in progress.
    if (m_silent || m_state != State::Ready || m_blocks == 0)
        return;
    m_host.notice(QStringLiteral("PKVX,BOO,Restarting"));
    m_host.updateComplete();
}
