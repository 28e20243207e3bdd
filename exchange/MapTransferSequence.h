#pragma once

#include "exchange/AdminStamp.h"
#include "exchange/ExchangeSequencer.h"
#include "exchange/MapRunResult.h"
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

    // From now on the reference and checksum answers are compared with these
    // (MapVerifyActive; Map_CheckSum_HDD holds the checksums, low 16 bits;
    // see MapVerification.h).
    virtual void expectReference(const QString &reference) = 0;
    virtual void expectChecksums(const std::array<int, WirePageCount> &sums) = 0;

    // MapVerify_Result as the last reference or checksum answer left it.
    virtual bool deviceMatches() = 0;

    // How much of each wire page has been sent, in percent.
    virtual void pageProgress(const TPageProgress &values) = 0;

    // The run's verdict: none yet (Hidden) when a run begins, Same or
    // Different when the device's reference or checksums decide.
    virtual void verdictReached(MapVerdict verdict) = 0;

    // Step 56 ended its exchange: the map is handed over (the map window
    // opens on it after a track download).
    virtual void mapHandedOver() {}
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

    // Both keep the map they are given and begin with it when their first
    // step runs: a run that waits behind another exchange sends the map it
    // was asked for with, and a run in progress is never disturbed by the
    // next one being asked for. A map that cannot be encoded, or that the
    // device cannot hold, ends the run at its first step, before anything
    // is sent.
    //
    // "Program Map": steps 50..53 with `map`, recording `stamp` in the
    // device (an empty AdminID is recorded as "USER", as a write does),
    // then the verification against the map just sent.
    void startProgramming(ExchangeSequencer &seq, const MapSnapshot &map, const AdminStamp &stamp);
    // Verify map: steps 54 and 55 against `map`.
    void startVerification(ExchangeSequencer &seq, const MapSnapshot &map);

    // The reference and checksums the device should report for `map`;
    // nothing when the map cannot be encoded.
    static std::optional<MapExpectation> expectationOf(const MapSnapshot &map);

    // After a track download: step 56 opens the map editor.
    static void startMapEditor(ExchangeSequencer &seq);

    // The run as far as it got; whole once its exchange has ended. The
    // reported values are the host's to add.
    const MapRunResult &result() const { return m_result; }
    // Whether the device answered the reference query and the checksum
    // query of this run.
    bool referenceAnswered() const { return m_referenceAnswered; }
    bool checksumsAnswered() const { return m_checksumsAnswered; }

    const MapSentenceBuilder &builder() const { return m_builder; }

private:
    bool beginProgramming(ExchangeSequencer &seq);
    bool beginVerification(ExchangeSequencer &seq);
    void expect(const MapExpectation &expectation);
    void refuse(ExchangeSequencer &seq, const QString &reason);
    void verdict(ExchangeSequencer &seq, MapVerdict verdict);
    void confirmationStep(ExchangeSequencer &seq);
    void mapSentenceStep(ExchangeSequencer &seq);
    void staleAckTick(ExchangeSequencer &seq);
    void verificationStep(ExchangeSequencer &seq);
    void openEditorStep(ExchangeSequencer &seq);

    IMapTransferHost &m_host;
    std::optional<MapSnapshot> m_programming;
    std::optional<MapSnapshot> m_verification;
    AdminStamp m_stamp;
    MapRunResult m_result;
    bool m_referenceAnswered = false;
    bool m_checksumsAnswered = false;
    MapSentenceBuilder m_builder;
    QString m_command;   // of steps 50, 51 and 53
    int m_sends = 0;     // sends of the current map sentence
    int m_staleAcks = 0; // acknowledgements still owed for earlier sends
    bool m_awaitingStale = false;
    // Step 54 follows a programming run, whose expectations stand.
    bool m_verifyAfterProgramming = false;
};
