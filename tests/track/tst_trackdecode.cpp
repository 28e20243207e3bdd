// Track answers to points: the word reader, the bit fields, the date rule,
// the pages and the word left from an earlier download.

#include "link/NmeaCodec.h"
#include "domain/RegionCatalogue.h"
#include "track/TrackDecoder.h"
#include "track/TrackFile.h"
#include "track/TrackPages.h"
#include "track/TrackReceiver.h"
#include "track/TrackResponse.h"
#include "support/TestCase.h"
#include "support/TestMetaTypes.h"

#include <QFile>
#include <QTest>

namespace {

// Africa: page 0 is 36..25 S, 15..20 E; page 1 20..29 E; page 2 29..35 E.
TMapReference africa()
{
    // Expected coordinates in this file count from the page's corner in 120ths of a degree:
    // 18.433333 is 15 + 412/120 east and -33.908333 is -36 + 251/120.
    return region::pages(cyAfrica);
}

// A point as "YYYY-MM-DD HH:MM p<page> t<tamper> <lat> <lon>".
QString describe(const TTrackData &p)
{
    // The year is printed unpadded and the other date fields are padded to two digits, so fields
    // out of range, such as month 15 or minute 63, show as they are; Second is left out because
    // answers() checks it on its own.
    return QStringLiteral("%1-%2-%3 %4:%5 p%6 t%7 %8 %9")
        .arg(p.Year)
        .arg(p.Month, 2, 10, QLatin1Char('0'))
        .arg(p.Day, 2, 10, QLatin1Char('0'))
        .arg(p.Hour, 2, 10, QLatin1Char('0'))
        .arg(p.Minute, 2, 10, QLatin1Char('0'))
        .arg(p.Map)
        .arg(p.Tamper ? 1 : 0)
        .arg(QString::number(p.Position.Lat, 'f', 6), QString::number(p.Position.Lon, 'f', 6));
}

// The result of feeding a list of answers in order through one track, so the time word and
// position word kept in track carry over from one answer to the next.
struct Run
{
    TTrack track;
    QString ends; // per answer: "1" when it ends the download, else "0"
    // The text of each conversion error, at most one per answer.
    QStringList errors;
};

// Seeds Word1 as if an earlier download had left that time word, then reads each answer, decodes
// its words into the same track and records whether it ends the download. checksumOk is never read
// here, so rows may carry any checksum, such as the *12 most of them share.
Run decodeAll(const QStringList &answers, int word1Before, QDate today)
{
    Run run;
    run.track.Word1 = word1Before;
    for (const QString &a : answers) {
        const TrackResponse r = readTrackResponse(a);
        trackword::decode(run.track, r.words, africa(), today);
        // endsDownload is read even when the answer's words failed to convert, so a bad word never
        // hides the final flag.
        run.ends += r.endsDownload() ? u'1' : u'0';
        if (r.conversionError)
            run.errors << *r.conversionError;
    }
    return run;
}

} // namespace

class TestTrackDecode : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();

    void fieldsAtTheirLimits();
    void yearRule_data();
    void yearRule();

    void readerStaysInsideTheText_data();
    void readerStaysInsideTheText();

    void downloadToFileMatchesReference();

    void checksum_data();
    void checksum();
    void receiverStopsAtTheFirstDamagedAnswer_data();
    void receiverStopsAtTheFirstDamagedAnswer();
    void pagesOfTheDevicesMap_data();
    void pagesOfTheDevicesMap();
};

// Each row gives the answers fed in order, the time word left by a previous download, the date the
// year rule counts from, the expected points as describe() prints them, one end flag per answer
// and the number of conversion errors.
void TestTrackDecode::answers_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("word1Before");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QString>("ends");
    QTest::addColumn<int>("errors");

    const QDate march10(2024, 3, 10);

    // An answer without words ends the download whatever its flag, so both this row and the next
    // expect "1".
    QTest::newRow("flag 0 without words")
        << QStringList{"PKVX,RES,TRACK,0*3C\r"} << 0 << march10 << QStringList{} << "1" << 0;
    QTest::newRow("flag 1 without words ends too")
        << QStringList{"PKVX,RES,TRACK,1*3D\r"} << 0 << march10 << QStringList{} << "1" << 0;

    // Each position word takes the latest time word, even one from an earlier answer; the first
    // answer's flag 1 gives the "0" in ends.
    QTest::newRow("flag 1 then flag 0") << QStringList{"PKVX,RES,TRACK,1,033B85,8FB19C*12\r",
                                                       "PKVX,RES,TRACK,0,133BA3,8FB29D*4A\r"}
                                        << 0 << march10
                                        << QStringList{"2024-03-07 14:05 p0 t0 -33.908333 18.433333",
                                                       "2024-03-07 14:35 p0 t1 -33.908333 20.575000"}
                                        << "01" << 0;

    // One time word followed by two position words gives two points with the same date, so points
    // are made per position word.
    QTest::newRow("a time word dates every position after it")
        << QStringList{"PKVX,RES,TRACK,0,033B85,8FB19C,8FB29D*12\r"} << 0 << march10
        << QStringList{"2024-03-07 14:05 p0 t0 -33.908333 18.433333", "2024-03-07 14:05 p0 t0 -33.908333 20.575000"}
        << "1" << 0;

    // 0x233B85: page 1, so the offsets count from 36 S, 20 E.
    QTest::newRow("page 1 corner") << QStringList{"PKVX,RES,TRACK,0,233B85,8FB19C*12\r"} << 0 << march10
                                   << QStringList{"2024-03-07 14:05 p1 t0 -33.908333 23.433333"} << "1" << 0;

    // Word1 seeded with 0x43419E dates the first position word on page 2, whose edge is 29 E: 29 +
    // 3.433333 = 32.433333. Once 033B85 arrives, the next position is on page 0: 15 + 5.575 =
    // 20.575.
    QTest::newRow("words before the first time word use the previous download's")
        << QStringList{"PKVX,RES,TRACK,0,8FB19C,033B85,8FB29D*12\r"} << 0x43419E << march10
        << QStringList{"2024-03-08 06:30 p2 t0 -33.908333 32.433333", "2024-03-07 14:05 p0 t0 -33.908333 20.575000"}
        << "1" << 0;

    // With Word1 0 every date field is 0 and the page is 0; month 0 is not after March, so the
    // year stays 2024, and 800000 lands on the page corner, -36 and 15.
    QTest::newRow("before any time word since start: all zero, page 0")
        << QStringList{"PKVX,RES,TRACK,0,800000*12\r"} << 0 << march10
        << QStringList{"2024-00-00 00:00 p0 t0 -36.000000 15.000000"} << "1" << 0;

    // Month 12 is after January's month 1, so the point belongs to 2024.
    QTest::newRow("December point read in January")
        << QStringList{"PKVX,RES,TRACK,0,0CFDC0,8FB19C*12\r"} << 0 << QDate(2025, 1, 15)
        << QStringList{"2024-12-31 23:00 p0 t0 -33.908333 18.433333"} << "1" << 0;

    // A month above 12 is after any month of today, so 13 and 15 give 2024 even on 31 December
    // 2025.
    QTest::newRow("month 13 is always last year")
        << QStringList{"PKVX,RES,TRACK,0,0D0800,8FB19C*12\r"} << 0 << QDate(2025, 12, 31)
        << QStringList{"2024-13-01 00:00 p0 t0 -33.908333 18.433333"} << "1" << 0;

    QTest::newRow("month 15 is always last year")
        << QStringList{"PKVX,RES,TRACK,0,0F0800,8FB19C*12\r"} << 0 << QDate(2025, 12, 31)
        << QStringList{"2024-15-01 00:00 p0 t0 -33.908333 18.433333"} << "1" << 0;

    // A page-3 time word still dates the point, but its position stays 0, 0.
    QTest::newRow("page 3 has no position") << QStringList{"PKVX,RES,TRACK,0,634000,8FB19C*12\r"} << 0 << march10
                                            << QStringList{"2024-03-08 00:00 p3 t0 0.000000 0.000000"} << "1" << 0;

    // FFFFFF makes no point and ends nothing by itself; the second answer, holding only FFFFFF and
    // flag 0, still ends the download.
    QTest::newRow("FFFFFF between words is skipped and does not end")
        << QStringList{"PKVX,RES,TRACK,1,033B85,FFFFFF,8FB19C*12\r", "PKVX,RES,TRACK,0,FFFFFF*12\r"} << 0 << march10
        << QStringList{"2024-03-07 14:05 p0 t0 -33.908333 18.433333"} << "01" << 0;

    // Hex words are read regardless of case.
    QTest::newRow("lower-case hex digits") << QStringList{"PKVX,RES,TRACK,0,033b85,8fb19c*12\r"} << 0 << march10
                                           << QStringList{"2024-03-07 14:05 p0 t0 -33.908333 18.433333"} << "1" << 0;

    // The bad word stops that answer; its flag still ends the download.
    QTest::newRow("non-hex word in the middle")
        << QStringList{"PKVX,RES,TRACK,0,033B85,8FB19C,8FBX9C,8FB29D*12\r"} << 0 << march10
        << QStringList{"2024-03-07 14:05 p0 t0 -33.908333 18.433333"} << "1" << 1;

    // The bad word drops only the rest of its own answer; 033B85 stays as the time word, so 8FB29D
    // in the next answer is dated 14:05 and placed at 20.575 E.
    QTest::newRow("non-hex word in a middle answer, the next answer is read")
        << QStringList{"PKVX,RES,TRACK,1,033B85,8FB1 C,8FB29D*12\r", "PKVX,RES,TRACK,0,8FB29D*12\r"} << 0 << march10
        << QStringList{"2024-03-07 14:05 p0 t0 -33.908333 20.575000"} << "01" << 1;

    // A word counts only when ',' or '*' follows it, so 033B85;8FB19C makes no point, and flag 1
    // keeps the download open.
    QTest::newRow("a word not followed by , or * ends the answer's words")
        << QStringList{"PKVX,RES,TRACK,1,033B85;8FB19C*12\r"} << 0 << march10 << QStringList{} << "0" << 0;

    // A cut answer gives no words, and its flag 1 does not end the download.
    QTest::newRow("cut off after the flag")
        << QStringList{"PKVX,RES,TRACK,1,03"} << 0 << march10 << QStringList{} << "0" << 0;
}

void TestTrackDecode::answers()
{
    QFETCH(QStringList, answers);
    QFETCH(int, word1Before);
    QFETCH(QDate, today);
    QFETCH(QStringList, points);
    QFETCH(QString, ends);
    QFETCH(int, errors);

    const Run run = decodeAll(answers, word1Before, today);
    QStringList got;
    for (const TTrackData &p : run.track.Path)
        got << describe(p);
    QCOMPARE(got, points);
    QCOMPARE(run.ends, ends);
    QCOMPARE(run.errors.size(), errors);
    // Each error must be the integer-parse message, so an error from any other step fails the row.
    for (const QString &e : run.errors)
        QVERIFY2(e.contains(QLatin1String("is not a valid integer value")), qPrintable(e));
    // Answers carry no seconds, so every decoded point must have Second 0.
    for (const TTrackData &p : run.track.Path)
        QCOMPARE(p.Second, 0);
}

// Two time words, each followed by a position word, decoded in one call; the track keeps the last
// pair.
void TestTrackDecode::fieldsAtTheirLimits()
{
    // 7FFFFF: page 3, tamper, month 15, day 31, hour 31, minute 63;
    // 3FFFFF: the same on page 1; FFFFFE: the largest offsets.
    TTrack track;
    // Today is June 2024 and month 15 is after June, so both points fall in 2023.
    trackword::decode(track, {0x7FFFFF, 0xFFFFFE, 0x3FFFFF, 0xFFFFFE}, africa(), QDate(2024, 6, 1));
    QCOMPARE(track.Path.size(), 2);
    QCOMPARE(describe(track.Path[0]), QStringLiteral("2023-15-31 31:63 p3 t1 0.000000 0.000000"));
    // 2047/120 = 17.058333 north of 36 S; 4094/120 = 34.116667 east of 20 E.
    QCOMPARE(describe(track.Path[1]), QStringLiteral("2023-15-31 31:63 p1 t1 -18.941667 54.116667"));
    // Word1 and Word2 end as the last time word and last position word decoded, ready for the next
    // download.
    QCOMPARE(track.Word1, 0x3FFFFF);
    QCOMPARE(track.Word2, 0xFFFFFE);
}

// Each row gives the decoded month, today's date and the expected year: the current year unless
// the month is after today's month.
void TestTrackDecode::yearRule_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("year");

    QTest::newRow("same month") << 3 << QDate(2024, 3, 1) << 2024;
    QTest::newRow("earlier month") << 2 << QDate(2024, 3, 1) << 2024;
    QTest::newRow("later month") << 4 << QDate(2024, 3, 31) << 2023;
    QTest::newRow("December in December") << 12 << QDate(2024, 12, 31) << 2024;
    QTest::newRow("month 13 in December") << 13 << QDate(2024, 12, 31) << 2023;
    // Month 0 is not after January, so it keeps the current year.
    QTest::newRow("month 0") << 0 << QDate(2024, 1, 1) << 2024;
}

void TestTrackDecode::yearRule()
{
    QFETCH(int, month);
    QFETCH(QDate, today);
    QFETCH(int, year);
    QCOMPARE(trackword::yearOf(month, today), year);
}

// Each row gives a text that ends at an awkward place and the number of words the reader must find
// in it.
void TestTrackDecode::readerStaysInsideTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("words");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("keyword only") << QStringLiteral("PKVX,RES,TRACK,") << 0;
    QTest::newRow("flag only") << QStringLiteral("PKVX,RES,TRACK,0") << 0;
    // A word counts only when at least one character follows its '*': 033B85* gives 0 words,
    // 033B85*3 gives 1.
    QTest::newRow("word without checksum") << QStringLiteral("PKVX,RES,TRACK,0,033B85*") << 0;
    QTest::newRow("word and one more character") << QStringLiteral("PKVX,RES,TRACK,0,033B85*3") << 1;
    // The cut 8FB1 is dropped without a conversion error, leaving only 033B85.
    QTest::newRow("word cut off") << QStringLiteral("PKVX,RES,TRACK,1,033B85,8FB1") << 1;
}

void TestTrackDecode::readerStaysInsideTheText()
{
    QFETCH(QString, text);
    QFETCH(int, words);
    // Also from views that end inside a longer buffer: nothing past the end
    // may be read.
    const QString padded = text + QStringLiteral("ABCDEF,ABCDEF*00\r");
    // If the reader looked past the view's end, the padding would add ABCDEF words or complete a
    // checksum, and the word count would differ.
    const TrackResponse r = readTrackResponse(QStringView(padded).left(text.size()));
    QCOMPARE(r.words.size(), words);
    // No row may raise a conversion error, not even where a word is cut.
    QVERIFY(!r.conversionError);
}

// The second answer mixes the FFFFFF filler, a page-3 time word, position words and another time
// word, so the reference file holds each kind of point.
void TestTrackDecode::downloadToFileMatchesReference()
{
    // Two answers as the device sends them, decoded and written.
    TTrack track;
    for (const char *answer : {"PKVX,RES,TRACK,1,033B85,8FB19C,133BA3,8FB29D*4A\r",
                               "PKVX,RES,TRACK,0,FFFFFF,634000,800000,43419E,FFFFFE*31\r"}) {
        const TrackResponse r = readTrackResponse(QString::fromLatin1(answer));
        // Unlike decodeAll, this path also demands that every word converts.
        QVERIFY(!r.conversionError);
        trackword::decode(track, r.words, africa(), QDate(2024, 3, 10));
    }
    // KORVEX_TRACK_DATA must be a string literal, joined to the file name at compile time.
    QFile ref(QStringLiteral(KORVEX_TRACK_DATA "/track_download.dat"));
    QVERIFY(ref.open(QIODevice::ReadOnly));
    // encode's bytes are compared with the whole reference file, so any change in number format,
    // field order or line end fails.
    QCOMPARE(trackfile::encode(track.Path), ref.readAll());
}

namespace {

// An answer as the device sends it, checksum and CR included.
QString sent(const char *body)
{
    // The body has no leading '$', so indexes given to damaged() count from the P of PKVX: 15 is
    // the flag and 20 the B of 033B85.
    return nmea::withChecksum(QString::fromLatin1(body)) + u'\r';
}

// The same with one character of the body changed on the way.
QString damaged(const char *body, qsizetype at, char16_t to)
{
    QString text = sent(body);
    // The character is changed after the checksum was computed; the replacements used are hex
    // digits, so only the checksum can reveal the change.
    text[at] = QChar(to);
    return text;
}

} // namespace

void TestTrackDecode::checksum_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");

    QTest::newRow("as sent") << sent("PKVX,RES,TRACK,0,033B85,8FB19C") << true;
    // The trailing CR is optional.
    QTest::newRow("without the CR") << sent("PKVX,RES,TRACK,0,033B85,8FB19C").chopped(1) << true;
    QTest::newRow("no words") << sent("PKVX,RES,TRACK,0") << true;
    QTest::newRow("lower-case checksum") << QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C*0a\r") << true;
    QTest::newRow("a word changed") << damaged("PKVX,RES,TRACK,0,033B85,8FB19C", 20, u'7') << false;
    QTest::newRow("the flag changed") << damaged("PKVX,RES,TRACK,1,033B85,8FB19C", 15, u'0') << false;
    // Index 32 lies past the 30-character body, inside the checksum.
    QTest::newRow("the checksum changed") << damaged("PKVX,RES,TRACK,0,033B85,8FB19C", 32, u'0') << false;
    QTest::newRow("no checksum") << QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C\r") << false;
    QTest::newRow("star without digits") << QStringLiteral("PKVX,RES,TRACK,0,033B85,8FB19C*\r") << false;
    QTest::newRow("not hex") << QStringLiteral("PKVX,RES,TRACK,0*G1\r") << false;
    // Any character after the checksum digits makes the line fail.
    QTest::newRow("something after the checksum") << sent("PKVX,RES,TRACK,0") + u'X' << false;
    // A line that lost its LF is joined to the next one.
    QTest::newRow("two lines joined") << sent("PKVX,RES,TRACK,1,033B85,8FB19C") + u'$' + sent("PKVX,RES,TRACK,0")
                                      << false;
    // An empty text has no checksum, so it fails.
    QTest::newRow("empty") << QString() << false;
}

void TestTrackDecode::checksum()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    // The plain NMEA check and the track reader's checksumOk must agree on every row.
    QCOMPARE(nmea::checksumMatches(text), ok);
    QCOMPARE(readTrackResponse(text).checksumOk, ok);
}

// The answers of one download through the receiver. An entry that starts
// with "?" is a sentence the dispatcher did not recognise.
void TestTrackDecode::receiverStopsAtTheFirstDamagedAnswer_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("points");  // kept
    QTest::addColumn<int>("damaged"); // the first damaged answer, 0: none
    QTest::addColumn<bool>("ended");

    // first holds one time word and two position words, so a good first answer keeps 2 points;
    // last adds 1 more.
    const QString first = sent("PKVX,RES,TRACK,1,033B85,8FB19C,8FB29D");
    const QString last = sent("PKVX,RES,TRACK,0,033BC1,8FB39E");

    // 2 + 1 + 1 = 4 points, and nothing is damaged.
    QTest::newRow("all good") << QStringList{first, sent("PKVX,RES,TRACK,1,033BA3,8FB29D"), last} << 4 << 0 << true;
    // Index 20 turns 033BA3 into 0337A3, still hex, so only the checksum shows the damage; the
    // good last answer still ends the download, though its point is not kept.
    QTest::newRow("a damaged word: the answers before it are kept, none after")
        << QStringList{first, damaged("PKVX,RES,TRACK,1,033BA3,8FB29D", 20, u'7'), last} << 2 << 2 << true;
    // Index 28 turns the 9 of 8FB19C into 0; nothing from the first answer onward is kept.
    QTest::newRow("the first answer damaged")
        << QStringList{damaged("PKVX,RES,TRACK,1,033B85,8FB19C", 28, u'0'), last} << 0 << 1 << true;
    // The flag itself may be what was damaged: only a good last answer ends.
    QTest::newRow("a damaged last answer ends nothing")
        << QStringList{first, damaged("PKVX,RES,TRACK,0,033BA3,8FB29D", 20, u'7')} << 2 << 2 << false;
    // Index 15 turns flag 1 into 0, but with a failing checksum that 0 is not believed, so the
    // receiver keeps waiting.
    QTest::newRow("a flag damaged to 0") << QStringList{first, damaged("PKVX,RES,TRACK,1,033BA3,8FB29D", 15, u'0')} << 2
                                         << 2 << false;
    // An answer with no checksum counts as damaged, like one with a wrong checksum.
    QTest::newRow("no checksum") << QStringList{first, QStringLiteral("PKVX,RES,TRACK,1,033BA3,8FB29D\r"), last} << 2
                                 << 2 << true;
    // Index 11 turns TRACK into TRXCK, so the answer arrives as unrecognised; the receiver still
    // counts it as damaged answer 2.
    QTest::newRow("a damaged keyword arrives unrecognised")
        << QStringList{first, u'?' + damaged("PKVX,RES,TRACK,1,033BA3,8FB29D", 11, u'X'), last} << 2 << 2 << true;
    // A foreign sentence with a valid checksum is not counted as damaged and stops nothing: 2
    // points from first plus 1 from last.
    QTest::newRow("another sentence with a good checksum is not an answer")
        << QStringList{first, u'?' + sent("GPRMC,120000,A,3354.50,S,01826.00,E,0.0,0.0,140326,,"), last} << 3 << 0
        << true;
    // The cut sentence in third place is the first damaged one; the damaged fourth does not
    // replace it, and only the 3 points of the first two answers stay.
    QTest::newRow("only the first damaged answer counts")
        << QStringList{first, sent("PKVX,RES,TRACK,1,033BA3,8FB29D"), u'?' + QStringLiteral("PKVX,RES,TRAC"),
                       damaged("PKVX,RES,TRACK,1,033BA3,8FB29D", 20, u'7'), last}
        << 3 << 3 << true;
}

void TestTrackDecode::receiverStopsAtTheFirstDamagedAnswer()
{
    QFETCH(QStringList, answers);
    QFETCH(int, points);
    QFETCH(int, damaged);
    QFETCH(bool, ended);

    TrackReceiver receiver;
    receiver.begin(africa(), QDate(2024, 3, 10));
    bool end = false;
    for (const QString &a : answers) {
        // No entry may arrive after an answer has ended the download.
        QVERIFY(!end);
        const TrackReceiver::Received r =
            a.startsWith(u'?') ? receiver.takeUnrecognised(QStringView(a).mid(1)) : receiver.take(a);
        // Damage is reported through damagedAnswer, never as a conversion error.
        QVERIFY(!r.conversionError);
        end = r.ended;
    }
    QCOMPARE(receiver.points().size(), points);
    QCOMPARE(receiver.damagedAnswer(), damaged);
    QCOMPARE(end, ended);
    // receiving() stays true exactly when no good last answer came.
    QCOMPARE(receiver.receiving(), !ended);
    // The points kept are those of the good answers, in order.
    if (points >= 2) {
        QCOMPARE(describe(receiver.points().at(0)), QStringLiteral("2024-03-07 14:05 p0 t0 -33.908333 18.433333"));
        QCOMPARE(describe(receiver.points().at(1)), QStringLiteral("2024-03-07 14:05 p0 t0 -33.908333 20.575000"));
    }
    // A new download starts clean.
    receiver.begin(africa(), QDate(2024, 3, 10));
    QCOMPARE(receiver.damagedAnswer(), 0);
    QVERIFY(receiver.points().isEmpty());
}

// Each row gives the map reference the device reports, the region the user chose, the region whose
// pages must be used, and whether a notice is expected.
void TestTrackDecode::pagesOfTheDevicesMap_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<TCountry>("chosen");
    QTest::addColumn<TCountry>("pagesOf");
    QTest::addColumn<bool>("notice");

    // The well-formed reference of a region, taken from the catalogue as Latin-1 text.
    auto ref = [](TCountry c) { return QString::fromLatin1(region::of(c).mapReference.data()); };
    QTest::newRow("the chosen region's map") << ref(cyUK) << cyUK << cyUK << false;
    // A well-formed reference of another region wins over the choice, with a notice.
    QTest::newRow("another region's map") << ref(cyKuwait) << cySaudiArabia << cyKuwait << true;
    QTest::newRow("regions told apart by one word") << ref(cyQatar) << cyBahrain << cyQatar << true;
    // Empty, all-zero, lower-case and cut references all fall back to the chosen region's pages,
    // each with a notice.
    QTest::newRow("not reported") << QString() << cyNorway << cyNorway << true;
    QTest::newRow("all zero") << QString::fromLatin1(mapref::AllZero.data()) << cyNorway << cyNorway << true;
    QTest::newRow("lower case is not well-formed") << ref(cyUK).toLower() << cyNorway << cyNorway << true;
    QTest::newRow("cut short") << ref(cyUK).left(40) << cyNorway << cyNorway << true;
}

void TestTrackDecode::pagesOfTheDevicesMap()
{
    QFETCH(QString, reference);
    QFETCH(TCountry, chosen);
    QFETCH(TCountry, pagesOf);
    QFETCH(bool, notice);

    // The chosen region's pages are passed as the fallback used when the reference is not
    // accepted.
    const trackpages::TChoice choice = trackpages::choose(reference, chosen, region::pages(chosen));
    QCOMPARE(choice.pages, region::pages(pagesOf));
    QCOMPARE(choice.notice.has_value(), notice);
}

KORVEX_TEST_GUILESS_MAIN(tst_track_decode, TestTrackDecode)
#include "tst_trackdecode.moc"
