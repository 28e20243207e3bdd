#pragma once

#include "exchange/ExchangeSequencer.h"
#include "domain/MapLimits.h"
#include "domain/MapSentenceBuilder.h"
#include "domain/MapSnapshot.h"
#include "domain/MapVerdict.h"

#include <QString>

#include <array>
#include <optional>

// What programming and verifying a map need from the device session.
class IMapTransferHost
{
public:
    virtual ~IMapTransferHost() = default;

    // The map a programming run sends, and the map a verification of its
    // own compares with: as they were when each run was asked for. Nothing
    // when no map was given for it.
    virtual std::optional<MapSnapshot> mapToProgram() = 0;
    virtual std::optional<MapSnapshot> mapToVerify() = 0;

    // AdminID and ProgDate, recorded in the device with the map.
    virtual QString adminId() = 0;
    virtual QString progDate() = 0;

    // ProgressBar_P0..ProgressBar_P5 by wire page.
    virtual void showPageProgress(const TPageProgress &values) = 0;

    // Edit_MapReference_HDD: the reference the device should hold.
    virtual void setExpectedReference(const QString &reference) = 0;

    // The checksums the device should report (low 16 bits): into
    // Map_CheckSum_HDD, Memo_ChkSum_HDD (checksumMemoLines) and
    // Edit_MapVer_HDD (checksumText). From here on MapVerifyActive is set:
    // the reference and checksum answers compare (see MapVerification.h).
    virtual void setExpectedChecksums(const std::array<int, WirePageCount> &sums) = 0;

    // MapVerify_Result as the last reference or checksum answer left it.
    virtual bool mapVerifyResult() = 0;

    virtual void showVerdict(MapVerdict verdict) = 0;

    // Shows the map window modally (as "Edit Map-Data  (HDD)" does).
    virtual void openMapEditor() = 0;
};

// Steps 50..56: programming a map into the device (50 PKVX,VEND,X; 51
// PKVX,SET,ADM; 52 the reference and the map sentences; 53 PKVX,VEND,W),
// verifying it by its reference (54) and its page checksums (55), and
// opening the map editor after a track download (56).
class MapTransferSequence final : public IExchange
{
public:
    static constexpr int kFirstStep = 50;
    static constexpr int kMapStep = 52;
    static constexpr int kVerifyStep = 54;
    static constexpr int kOpenEditorStep = 56;
    static constexpr int kLastStep = 56;

    // How long acknowledgements still owed for an earlier send of the
    // sentence just acknowledged are waited for before the next sentence
    // goes out (see the source).
    static constexpr int kStaleAckWaitMs = 1000;

    static const QString &noMapResponseMessage();
    static const QString &programmedMessage();
    static const QString &notConfirmedMessage();
    static const QString &unencodableMessage();
    // A run refused at its first step, before anything is sent: the map
    // holds what the device cannot hold (MapLimits.h), each fault named.
    static QString notHeldMessage(const maplimits::TMapCheck &faults);
    // Its last line, also of the refusal of "Program Map" itself.
    static const QString &notHeldAdvice();

    // The waits before the first step of a programming run and of a
    // verification.
    static constexpr int kProgrammingStartMs = 10;
    static constexpr int kVerificationStartMs = 100;

    explicit MapTransferSequence(IMapTransferHost &host) : m_host(host) {}

    bool handles(int step) const override { return step >= kFirstStep && step <= kLastStep; }
    void tick(ExchangeSequencer &seq) override;

    // Both take the host's map of their run when their first step runs: a
    // run that waits behind another exchange sends the map it was asked for
    // with, and a run in progress is never disturbed by the next one being
    // asked for. A map that cannot be encoded ends the run at its first step
    // with the error box, before anything is sent; without a map the run ends
    // there silently.
    //
    // "Program Map": steps 50..53 with mapToProgram, then the verification
    // against the map just sent.
    void startProgramming(ExchangeSequencer &seq);
    // Verify map: steps 54 and 55 against mapToVerify.
    void startVerification(ExchangeSequencer &seq);
    // A verification started by someone else (a session that queues it
    // behind the running exchange): call this, then start kVerifyStep after
    // kVerificationStartMs.
    void verificationRequested() { m_verifyAfterProgramming = false; }

    // The reference and checksums the device should report for `map`
    // (setExpectedReference, setExpectedChecksums). False, and nothing set,
    // when the map cannot be encoded.
    bool setExpectations(const MapSnapshot &map);

    // After a track download: step 56 opens the map editor.
    static void startMapEditor(ExchangeSequencer &seq);

    const MapSentenceBuilder &builder() const { return m_builder; }

private:
    bool beginProgramming(ExchangeSequencer &seq);
    bool beginVerification(ExchangeSequencer &seq);
    void confirmationStep(ExchangeSequencer &seq);
    void mapSentenceStep(ExchangeSequencer &seq);
    void staleAckTick(ExchangeSequencer &seq);
    void verificationStep(ExchangeSequencer &seq);
    void openEditorStep(ExchangeSequencer &seq);

    IMapTransferHost &m_host;
    MapSentenceBuilder m_builder;
    QString m_command;   // of steps 50, 51 and 53
    int m_sends = 0;     // sends of the current map sentence
    int m_staleAcks = 0; // acknowledgements still owed for earlier sends
    bool m_awaitingStale = false;
    // Step 54 follows a programming run, whose expectations stand.
    bool m_verifyAfterProgramming = false;
};
