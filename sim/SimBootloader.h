#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The bootloader's receive side once it has said "Initialized": raw frames
// "DataStart" + 32 bytes (IV and header), "DataNext" + one block (up to
// 1552 bytes, ended by a pause on the line), "ConfigStart" + the 28-byte
// production record; a '$' line in between is an ordinary sentence.
class SimBootloader
{
public:
    static constexpr int kHeaderSize = 32;
    static constexpr int kBlockSize = 1552;
    static constexpr int kConfigSize = 28;

    struct Host
    {
        std::function<void(const QString &body)> notice;       // send a PKVX,BOO,... sentence
        std::function<void(const QString &captured)> sentence; // a '$' line received meanwhile
        std::function<void(const QString &what)> logFrame;     // "DataNext[1552]"
        std::function<void()> armBlockGap;                     // (re)start the end-of-block timer
        std::function<void()> armImageEnd;                     // a full block was taken: start the end-of-image timer
        std::function<bool()> blockFault;                      // an injected fault: ask for a repeat
        std::function<void()> updateComplete;                  // last block accepted
        std::function<void(const QByteArray &record)> configReceived;
        std::function<void()> abort; // give up: restart the old firmware
    };

    // A bootloader that fails at the block after `faultAfterBlocks` accepted
    // ones: it restarts early or goes silent.
    enum class Fault { None, Restart, Silent };

    SimBootloader(Host host, qint64 imageSize, Fault fault = Fault::None, int faultAfterBlocks = -1)
        : m_host(std::move(host)), m_imageSize(imageSize), m_fault(fault), m_faultAfterBlocks(faultAfterBlocks)
    {}

    void receive(const QByteArray &bytes);

    // The line has been quiet for the block gap: a block being received is
    // complete.
    void blockGapElapsed();

    // Nothing has followed a full block for a while: the image ended on a
    // block boundary (its size was not known), so it is complete.
    void imageEndElapsed();

    qint64 imageBytesReceived() const { return m_received; }
    int blocksAccepted() const { return m_blocks; }

private:
    enum class State { Ready, Header, Block, Config };

    void byte(char c);
    void finishBlock();

    Host m_host;
    qint64 m_imageSize = -1;
    Fault m_fault = Fault::None;
    int m_faultAfterBlocks = -1;
    bool m_silent = false; // a silent fault happened: nothing is taken or answered any more
    State m_state = State::Ready;
    QByteArray m_frame; // bytes of the frame being received
    QByteArray m_token; // the last bytes seen while ready, for the frame names
    bool m_inSentence = false;
    QByteArray m_sentence;
    bool m_headerDone = false;
    qint64 m_received = 0;
    int m_blocks = 0;
};
