// Feeds arbitrary captured texts to the recognition table, the dispatcher
// (with a sink that runs the parsers), every field parser directly, the
// parser of unsolicited answers and the change indicator comparisons; the
// same text to the track answer reader and the decoder, and the raw bytes
// as a track file, whose points (and the text as ship data) must give a
// well-formed KML document.
// Input: first byte = response status and decoding choice, rest = text.

#include "device/ChangeIndicators.h"
#include "device/FieldParsers.h"
#include "device/NumberText.h"
#include "device/RecognitionTable.h"
#include "device/ResponseDispatcher.h"
#include "device/UnsolicitedAnswer.h"
#include "exchange/ExchangeSequencer.h"
#include "exchange/SequencerTimer.h"
#include "map/RegionCatalogue.h"
#include "track/TrackDecoder.h"
#include "track/TrackFile.h"
#include "track/TrackKml.h"
#include "track/TrackResponse.h"

#include <QXmlStreamReader>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

class FakeTimer : public ISequencerTimer
{
public:
    void start(int ms) override
    {
        m_active = true;
        m_ms = ms;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_ms; }
    void pause(int) override {}

private:
    bool m_active = false;
    int m_ms = 0;
};

class NullHost : public ISequencerHost
{
public:
    void sendNMEA(const QString &) override {}
    void showProgress(bool, int) override {}
    void setBusyCursor(bool) override {}
    void showError(const QString &) override {}
    void showInformation(const QString &) override {}
};

void checkHistory(const HistoryCells &cells)
{
    for (const HistoryCell &c : cells)
        check(c.row >= 1 && c.row < hist::kRowCount, "history row in range");
}

void checkValues(const ResponseValues &values)
{
    std::visit(
        [](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (requires { v.history; })
                checkHistory(v.history);
            if constexpr (std::is_same_v<T, BatteryValues>) {
                check(!v.text.isEmpty() && v.text.endsWith(u'V'), "battery text");
                check(!batteryPictureName(v.picture).isEmpty(), "battery picture");
            }
            if constexpr (std::is_same_v<T, FrequencyValues> || std::is_same_v<T, MarPinValues>) {
                check(v.channel1.position.has_value() == !v.channel1.label.isEmpty(), "channel label");
                check(v.channel2.position.has_value() == !v.channel2.label.isEmpty(), "channel label");
            }
            if constexpr (std::is_same_v<T, DeviceTypeValues>)
                check(!v.device || (*v.device >= 0 && *v.device <= 5), "device type");
        },
        values);
}

std::optional<ResponseValues> parseChecked(ResponseKind kind, const QString &text)
{
    ParseFailure failure{ParseFailure::Reason::NotANumber, QStringLiteral("unset")};
    std::optional<ResponseValues> values = parseResponse(kind, text, &failure);
    if (values)
        checkValues(*values);
    else
        check((failure.reason == ParseFailure::Reason::TooShort) == failure.message.isEmpty(), "failure message");
    return values;
}

class ParsingSink : public IResponseSink
{
public:
    bool applyResponse(ResponseKind kind, const QString &text) override { return parseChecked(kind, text).has_value(); }
};

constexpr ResponseKind kAllKinds[] = {
    ResponseKind::Handshake,    ResponseKind::Ack,          ResponseKind::StaticData,   ResponseKind::Battery,
    ResponseKind::Identity,     ResponseKind::Tamper,       ResponseKind::Secure,       ResponseKind::DeviceIdentity,
    ResponseKind::Prox,         ResponseKind::RepRate,      ResponseKind::Admin,        ResponseKind::GpsTamper,
    ResponseKind::Geofence,     ResponseKind::Track,        ResponseKind::MapChecksums, ResponseKind::TrackPage,
    ResponseKind::MapReference, ResponseKind::Frequency,    ResponseKind::VoyageData,   ResponseKind::MapAck,
    ResponseKind::CarrierSense, ResponseKind::Dsc,          ResponseKind::Bluetooth,    ResponseKind::Msg27,
    ResponseKind::MarPin,       ResponseKind::TxPower,      ResponseKind::SatSetup,     ResponseKind::SatNumber,
    ResponseKind::SatExpand,    ResponseKind::DeviceType,
};

void checkWellFormed(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    while (!xml.atEnd())
        xml.readNext();
    check(!xml.hasError(), "KML is well-formed");
}

void fuzzTrack(const QString &text, const QByteArray &bytes, quint8 selector)
{
    // The track answer and its words.
    const TrackResponse response = readTrackResponse(text);
    check(response.words.size() <= text.size() / 7, "word count");
    for (quint32 w : response.words)
        check(w <= 0xFFFFFF, "24-bit word");
    static TTrack track; // Word1 and Word2 carry over as between downloads
    if (track.Path.size() > 10000)
        track.Path.clear();
    const qsizetype before = track.Path.size();
    trackword::decode(track, response.words, region::pages(TCountry(selector % CountryCount)), QDate(2024, 1 + selector % 12, 1));
    for (qsizetype i = before; i < track.Path.size(); ++i) {
        const TTrackData &p = track.Path.at(i);
        check(p.Map >= 0 && p.Map <= 3 && p.Month >= 0 && p.Month <= 15 && p.Day <= 31 && p.Hour <= 31 && p.Minute <= 63,
              "point fields");
        check(std::isfinite(p.Position.Lat) && std::isfinite(p.Position.Lon), "point position");
    }

    // The bytes as a track file; what it gives goes to the file writer and
    // to the export with the text as every ship field.
    const trackfile::Content content = trackfile::parse(bytes, QStringLiteral("fuzz_Track.dat"));
    check(content.opened && (content.loaded() || content.error || content.points.isEmpty()), "file content");
    (void)trackfile::encode(content.points);
    const KmlShip ship{text, text, text, text};
    checkWellFormed(trackkml::document(ship, content.points));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    const quint8 selector = data[0];
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    // The capture decodes code page bytes; UTF-8 reaches other code points.
    const QString text = (selector & 0x80) ? QString::fromUtf8(bytes, length) : QString::fromLatin1(bytes, length);

    static FakeTimer timer;
    static NullHost host;
    static ExchangeSequencer seq(timer, host);
    static ParsingSink sink;
    static ResponseDispatcher dispatcher(seq, sink);

    // Every response status, through the dispatcher.
    for (int status = 0; status < 40; ++status) {
        const RecognitionRow *row = recogniseResponse(quint8(status), text);
        check(!row || row->status == status, "row status");
        seq.ResponseStatus = quint8(status);
        const RecognitionRow *handled = dispatcher.dispatch(text);
        check(handled == row, "dispatcher and table agree");
    }

    // Every parser directly.
    for (ResponseKind kind : kAllKinds)
        parseChecked(kind, text);

    // Unsolicited answers.
    const UnsolicitedAnswer a = parseUnsolicited(text, selector & 1);
    check(!a.mothership || (a.mothership->slot >= 0 && a.mothership->slot <= 7), "mothership slot");
    check(!a.mothership || a.mothership->mmsi.isEmpty() || a.mothership->mmsi.size() == 9, "mothership MMSI");

    // Number texts and the comparisons that read the window's texts.
    const TDeviceData record;
    (void)numtext::parseHundredths(text);
    (void)numtext::parseDigits(text);
    (void)numtext::parseHex(text);
    (void)indicator::geofDown(text, record);
    (void)indicator::repRateDown(text, record);
    (void)indicator::typeDown(text, record);
    (void)indicator::idDown(text, text, text, record);
    (void)chooseChannel(text);

    fuzzTrack(text, QByteArray(bytes, length), selector);
    return 0;
}
