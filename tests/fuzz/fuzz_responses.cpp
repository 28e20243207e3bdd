// Feeds arbitrary captured texts to the device session's receive path under
// every response status (recognition, parsers, the second parser, the
// indicator comparisons of a read-back), every field parser directly, the
// parser of unsolicited answers, the change indicator comparisons, the
// bootloader notice recognition and the map verification's comparisons; the
// same bytes are read as an update file and by the readers of the map's text
// files. The text also goes to the track answer reader, the decoder and the
// track receiver, and the raw bytes are read as a track file, whose points
// (and the text as ship data) must give a well-formed KML document.
// Input: first byte = response status and decoding choice, rest = text.
// The same bytes also go, as a file, to the INI reader and the user
// settings loader (and what it loads through staging to the write's
// sentences), to the readers of the production line's profile, MMSI list
// and MMSI ledger, and, as bytes from the port, through the receive framing
// whose captured texts reach the session as the serial line hands them on.
// The text is read as a serial port's lock file too.
// The rest of the input also goes to the device register's readers: its
// connection text and a record's stored row (fuzz_register_texts.cpp). The
// GIS reader has a target of its own (fuzz_gis_main.cpp).

#include "device/ChangeIndicators.h"
#include "device/FieldParsers.h"
#include "device/NumberText.h"
#include "device/RecognitionTable.h"
#include "device/ResponseDispatcher.h"
#include "device/UnsolicitedAnswer.h"
#include "session/DeviceSession.h"
#include "exchange/SequencerTimer.h"
#include "firmware/BootloaderNotice.h"
#include "firmware/UpdateFile.h"
#include "link/CaptureFramer.h"
#include "link/DeviceLine.h"
#include "link/PortAccess.h"
#include "link/TrafficLog.h"
#include "map/MapVerification.h"
#include "exchange/WriteCommands.h"
#include "exchange/WriteSequence.h"
#include "config/IniText.h"
#include "config/SentenceText.h"
#include "config/StagedRecord.h"
#include "config/UserSettings.h"
#include "domain/RegionCatalogue.h"
#include "tools/TerminalMask.h"
#include "track/TrackDecoder.h"
#include "track/TrackFile.h"
#include "track/TrackKml.h"
#include "track/TrackPages.h"
#include "track/TrackReceiver.h"
#include "track/TrackResponse.h"

#include "support/SessionProbe.h"

#include "FuzzLineFiles.h"

#include <QBuffer>

#include <QXmlStreamReader>

#include <cmath>

#include <cstdint>
#include <cstdlib>
#include <cstdio>

// fuzz_map_text_files.cpp
void fuzzMapTextFiles(const std::uint8_t *data, std::size_t size);
// fuzz_register_texts.cpp
int fuzzRegisterTexts(const std::uint8_t *data, std::size_t size);

namespace {

// The longest input worth reading (scripts/fuzz runs with -max_len=4096).
constexpr std::size_t kMaxInput = 4096;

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

// A line that is always open and hands the fuzz input to the session.
class FuzzLine final : public IDeviceLine
{
public:
    bool open(const QString &, QString *) override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    void write(const QByteArray &) override {}
    void feed(const QString &text) { emit captured(text); }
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

constexpr ResponseKind kAllKinds[] = {
    ResponseKind::Handshake,    ResponseKind::Ack,        ResponseKind::StaticData,   ResponseKind::Battery,
    ResponseKind::Identity,     ResponseKind::Tamper,     ResponseKind::Secure,       ResponseKind::DeviceIdentity,
    ResponseKind::Prox,         ResponseKind::RepRate,    ResponseKind::Admin,        ResponseKind::GpsTamper,
    ResponseKind::Geofence,     ResponseKind::Track,      ResponseKind::MapChecksums, ResponseKind::TrackPage,
    ResponseKind::MapReference, ResponseKind::Frequency,  ResponseKind::VoyageData,   ResponseKind::MapAck,
    ResponseKind::CarrierSense, ResponseKind::Dsc,        ResponseKind::Bluetooth,    ResponseKind::Msg27,
    ResponseKind::MarPin,       ResponseKind::TxPower,    ResponseKind::SatSetup,     ResponseKind::SatNumber,
    ResponseKind::SatExpand,    ResponseKind::DeviceType,
};

// The bytes as an update file: header, IV and header, every block.
void readUpdateFile(const QByteArray &bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    UpdateFile file;
    const UpdateFile::Error error = file.open(&buffer);
    const UpdateFile::Header &h = file.header();
    check(h.bytes.size() <= bytes.size() && bytes.startsWith(h.bytes), "header is a prefix of the file");
    check(h.bytes.size() <= UpdateFile::kMaxHeaderSize, "header within its limit");
    check(h.complete == (error != UpdateFile::Error::HeaderWithoutEnd), "header end and error agree");
    check(!h.hasVersion || h.text.contains(QLatin1String("SWver: ") + h.version), "version comes from the header");
    if (error != UpdateFile::Error::None) {
        check(!file.isOpen(), "refused file is closed");
        return;
    }
    check(h.bytes.size() + file.binarySize() == bytes.size(), "header and binary part make the file");
    QByteArray binary = file.readIvAndHeader();
    check(binary.size() == UpdateFile::kIvHeaderSize, "IV and header");
    int blocks = 0;
    do {
        const QByteArray block = file.readBlock();
        check(block.size() <= UpdateFile::kBlockSize, "block size");
        check(block.size() == file.blockSize(blocks), "block size as announced");
        binary += block;
        ++blocks;
    } while (!file.atEnd());
    check(blocks == file.blockCount(), "block count");
    check(binary == bytes.mid(h.bytes.size()), "binary part unchanged");
    check(file.expectedDurationMs() >= UpdateFile::kEntryMs, "duration");
    check(file.expectedBlocksMs(0) >= blocks * UpdateFile::kTickMs
              && file.expectedBlocksMs(0) < file.expectedDurationMs() && file.expectedBlocksMs(blocks) == 0,
          "blocks take their ticks");
}

// A settings file: read, loaded into a record, and written back.
void fuzzSettingsFile(const QByteArray &bytes)
{
    const TSettingEntries entries = ini::read(bytes);
    for (const TSettingEntry &e : entries)
        check(!e.key.isEmpty() && e.key == e.key.trimmed() && e.value == e.value.trimmed(), "entry trimmed");
    // Whatever the reader gives, the writer gives back, each section's
    // entries gathered under its first header.
    if (ini::unwritable(entries).isEmpty()) {
        TSettingEntries grouped;
        QStringList sections;
        for (const TSettingEntry &e : entries)
            if (!sections.contains(e.section))
                sections.append(e.section);
        for (const QString &section : sections)
            for (const TSettingEntry &e : entries)
                if (e.section == section)
                    grouped.append(e);
        check(ini::read(ini::write(entries)) == grouped, "ini round trip");
    }

    TSettings store;
    for (const TSettingEntry &e : entries)
        store.SetSetting(e.section, e.key, e.value);
    const usersettings::LoadResult loaded = usersettings::fromSettings(store);
    check(loaded.record.has_value() != !loaded.error.isEmpty(), "record or error");
    if (!loaded.record)
        return;
    check(loaded.record->MMSI == 0 && loaded.record->MMSI_SV == 0, "identifiers never loaded");
    // A loaded record saves and loads again to itself.
    TSettings again;
    usersettings::toSettings(again, QStringLiteral("fuzz"), *loaded.record);
    if (ini::unwritable(again.entries()).isEmpty()) {
        TSettings reread;
        for (const TSettingEntry &e : ini::read(ini::write(again.entries())))
            reread.SetSetting(e.section, e.key, e.value);
        const usersettings::LoadResult back = usersettings::fromSettings(reread);
        check(back.record && *back.record == *loaded.record, "settings round trip");
    }

    // Shown in the window and staged for a write, whatever the file holds
    // either is refused or makes sentences the device can take: the keys
    // and the map reference in their form, no reserved character anywhere.
    TFormValues shown = displayRecord(*loaded.record, displayRecord(defaultRecord(), TFormValues{}));
    shown.unitId = QStringLiteral("970210001");
    shown.mmsi = QStringLiteral("887210001");
    const StageResult staged =
        stageRecord(shown, TDeviceData{}, QStringLiteral("FUZZ"), QStringLiteral("01.01.2026 00:00:00"));
    check(staged.ok != !staged.error.isEmpty(), "staged or refused with a message");
    if (!staged.ok)
        return;
    check(sentencetext::key(staged.record.Tamper_Key).text == staged.record.Tamper_Key, "bracket key in form");
    check(sentencetext::key(staged.record.Stanag_Key).text == staged.record.Stanag_Key, "encryption key in form");
    WriteInputs in;
    in.mapReferencePc = staged.shown.mapReferenceHdd;
    in.adminId = staged.adminId;
    in.progDate = staged.progDate;
    check(in.mapReferencePc.isEmpty() || mapref::parseWords(in.mapReferencePc).has_value(), "map reference in form");
    for (int step = WriteSequence::kFirstStep; step <= WriteSequence::kLastStep; ++step) {
        const QString body = WriteSequence::commandFor(step, staged.record, in);
        for (const QString &field : body.split(QLatin1Char(',')))
            check(!sentencetext::reservedCharacter(field), "no reserved character in a sentence");
    }
}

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
    trackword::decode(track, response.words, region::pages(TCountry(selector % CountryCount)),
                      QDate(2024, 1 + selector % 12, 1));
    for (qsizetype i = before; i < track.Path.size(); ++i) {
        const TTrackData &p = track.Path.at(i);
        check(p.Map >= 0 && p.Map <= 3 && p.Month >= 0 && p.Month <= 15 && p.Day <= 31 && p.Hour <= 31
                  && p.Minute <= 63,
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

    // The text as one answer of a download on those pages: a download
    // that has ended takes nothing more.
    static TrackReceiver receiver;
    if (receiver.points().size() > 10000)
        receiver.stop();
    if (!receiver.receiving())
        receiver.begin(region::pages(TCountry(selector % CountryCount)), QDate(2024, 1 + selector % 12, 1));
    const TrackReceiver::Received received = (selector & 8) ? receiver.takeUnrecognised(text) : receiver.take(text);
    check(!received.ended || !receiver.receiving(), "ended download stops");
    check(!received.damaged || receiver.damagedAnswer() > 0, "a damaged answer is counted");
    check(!received.damaged || !received.ended, "a damaged answer ends nothing");
    check(receiver.take(text).ended == false || received.ended == false, "no second end");

    // The text as the device's map reference: the pages chosen are the
    // device's or the chosen region's, never anything else.
    const TCountry chosen = TCountry(selector % CountryCount);
    const trackpages::TChoice choice = trackpages::choose(text, chosen, region::pages(chosen));
    const std::optional<TMapReference> device = mapref::decode(text);
    check(choice.pages == region::pages(chosen) || (device && choice.pages == *device), "track pages");
    (void)trackkml::isValidTime(text);
}

// The bytes as the port delivers them: framed into captured texts, each of
// which goes to the session as the serial line hands it on. With bit 6 of
// the selector they are one sentence of their own ('$' before, CR LF after).
void fuzzFraming(const QByteArray &bytes, quint8 selector, FuzzLine &line, DeviceSession &session)
{
    const QByteArray raw = (selector & 64) ? QByteArray("$") + bytes + "\r\n" : bytes;
    CaptureFramer framer;
    const QStringList texts = framer.feed(raw);
    check(texts.size() <= raw.count('\n'), "one text per LF at most");
    // The port hands the bytes on in pieces of any size: the texts stay the same.
    CaptureFramer pieces;
    const qsizetype cut = raw.isEmpty() ? 0 : qsizetype(selector) % (raw.size() + 1);
    QStringList again = pieces.feed(raw.left(cut));
    again += pieces.feed(raw.mid(cut));
    check(again == texts, "framing does not depend on how the bytes arrive");
    SessionProbe::sequencer(session).expect(quint8(selector % 40));
    for (const QString &text : texts) {
        check(text.size() <= CaptureFramer::kMaxLength, "captured text within its bound");
        check(!text.contains(u'\n'), "captured text holds no LF");
        line.feed(text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No answer, settings, map or track file the readers take is longer.
    if (size == 0 || size > kMaxInput)
        return 0;
    const quint8 selector = data[0];
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    // The capture decodes code page bytes; UTF-8 reaches other code points.
    const QString text = (selector & 0x80) ? QString::fromUtf8(bytes, length) : QString::fromLatin1(bytes, length);

    static FuzzLine *line = new FuzzLine;
    static DeviceSession session(std::unique_ptr<IDeviceLine>(line), std::make_unique<FakeTimer>());

    // Every response status, through the dispatcher and the session, in a
    // plain read and in the read-back after a write.
    SessionProbe::mapVerifyActive(session) = selector & 2;
    SessionProbe::trackDeleteFlag(session) = selector & 4;
    SequencerProbe::placeRead(SessionProbe::readOut(session), 0, selector & 8);
    SequencerProbe::place(SessionProbe::sequencer(session), (selector & 16) ? 27 : 0,
                          SessionProbe::sequencer(session).status());
    for (int status = 0; status < 40; ++status) {
        const RecognitionRow *row = recogniseResponse(quint8(status), text);
        check(!row || row->status == status, "row status");
        const DispatchResult result = dispatchResponse(quint8(status), text);
        check(result.row == row, "dispatcher and table agree");
        if (result.parsed())
            checkValues(*result.values);
        SessionProbe::sequencer(session).expect(quint8(status));
        line->feed(text);
    }
    // The comparisons of a read-back over whatever the session now holds.
    for (const IndicatorRow &row : indicatorTable())
        (void)row.down(session.report(), session.deviceRecord(), AdminWritten{text, text});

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

    // Bootloader notices and update files.
    const BootloaderNotice notice = recogniseNotice(text);
    check(notice == BootloaderNotice::None || text.startsWith(QLatin1String("PKVX,BOO,")), "notice prefix");
    readUpdateFile(QByteArray(bytes, length));
    // The lock file of a serial port another program holds.
    check(portaccess::lockPidFromText(QByteArrayView(bytes, length)) >= 0, "lock file process");
    // The map verification's reading of the reference and checksum answers.
    if (const std::optional<MapReferenceValues> ref = parseMapReference(text)) {
        const QString &reference = ref->reference;
        check(reference.size() <= 59 && !reference.contains(u'*') && !reference.contains(u'\r'), "device reference");
        check(mapverify::afterReferenceAnswer(reference, reference, true).value_or(false), "own reference matches");
        check(!mapverify::afterReferenceAnswer(reference, reference, false).has_value(),
              "reference compared while inactive");
    }
    if (const std::optional<MapChecksumValues> sums = parseMapChecksums(text)) {
        const std::array<int, 6> words = sums->words;
        check(mapverify::checksumsMatch(words, words), "checksums match themselves");
        check(sums->memoLines == checksumMemoLines(words), "checksum memo lines");
    }
    fuzzSettingsFile(QByteArray(bytes, length));
    fuzzMapTextFiles(data + 1, size - 1);
    (void)fuzzRegisterTexts(data + 1, size - 1);
    fuzzLineFiles(data + 1, size - 1);
    fuzzTrack(text, QByteArray(bytes, length), selector);
    fuzzFraming(QByteArray(bytes, length), selector, *line, session);

    // The masking of keys in the traffic log and the terminal: nothing is
    // added or removed, masking twice changes nothing more, and lines that
    // carry no key stay as they are.
    for (const QString &line : {QStringLiteral("$") + text, QStringLiteral("--> $") + text, text}) {
        const QString masked = maskedTerminalLine(line);
        check(masked.size() == line.size(), "masked line keeps its length");
        check(maskedTerminalLine(masked) == masked, "masking is idempotent");
        check(masked.count(u'*') >= line.count(u'*'), "masking only adds stars");
    }
    check(TrafficLog::masked(text).size() == text.size(), "masked log line keeps its length");
    if (!text.startsWith(QLatin1String("PKVX,")))
        check(TrafficLog::masked(text) == text, "only key sentences are masked");
    return 0;
}
