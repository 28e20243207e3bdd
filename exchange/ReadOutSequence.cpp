#include "exchange/ReadOutSequence.h"

#include <array>

namespace {

enum class Silent { GiveUp, Skip };

struct ReadOutRow
{
    int step;
    const char *command;
    int timeoutMs;
    quint8 waitStatus;
    Silent silent;
    const char *giveUpMessage;
    QStringList indicators; // set on answer during a read-back
    QStringList hideOnSkip;
    QStringList showOnAnswer; // in every mode
};

#define NO_RESPONSE(what) "No " what " response from KORVEX (R210/215).\r\nTry to connect again."

const std::array<ReadOutRow, 25> &rows()
{
    using L = QStringList;
    static const std::array<ReadOutRow, 25> table = {{
        {3, "AIAIQ,SSD", 1000, rs::WaitSSD, Silent::GiveUp, NO_RESPONSE("SSD"), L{"SpeedButton_ShipName"}, {}, {}},
        {4, "DUAIQ,VSD", 1000, rs::WaitVSD, Silent::GiveUp, NO_RESPONSE("VSD"),
         L{"SpeedButton_Destination", "SpeedButton_Type"}, {}, {}},
        {5, "PKVX,GET,TAMPER", 1000, rs::WaitTamper, Silent::GiveUp, NO_RESPONSE("Tamper"),
         L{"SpeedButton_Tamper", "SpeedButton_BracketTurnOff"}, {}, {}},
        {6, "PKVX,GET,ACCU", 1000, rs::WaitAccu, Silent::GiveUp, NO_RESPONSE("battery"), {}, {}, {}},
        {7, "PKVX,GET,SECURE", 1000, rs::WaitSecure, Silent::GiveUp, NO_RESPONSE("Secure"), L{"SpeedButton_Secure"},
         {}, {}},
        {8, "PKVX,GET,PROX", 1000, rs::WaitProx, Silent::GiveUp, NO_RESPONSE("Proximity"), L{"SpeedButton_Prox"}, {},
         {}},
        {9, "PKVX,GET,GEOF", 1000, rs::WaitGeof, Silent::GiveUp, NO_RESPONSE("GeoFence"), L{"SpeedButton_Geof"}, {},
         {}},
        {10, "PKVX,GET,RR", 1000, rs::WaitRR, Silent::GiveUp, NO_RESPONSE("RepRate"), L{"SpeedButton_RR"}, {}, {}},
        {11, "PKVX,GET,GPSTP", 1000, rs::WaitGpsTp, Silent::GiveUp, NO_RESPONSE("GPS-Tamp"),
         L{"SpeedButton_GPS_Tamp_en"}, {}, {}},
        {12, "PKVX,GET,FREQ", 1000, rs::WaitFreq, Silent::GiveUp, NO_RESPONSE("Frequency"),
         L{"SpeedButton_Freq1", "SpeedButton_Freq2"}, {}, {}},
        {13, "PKVX,GET,DEVICE", 1000, rs::WaitDevice, Silent::Skip, nullptr, L{"SpeedButton_Dev"}, {}, {}},
        {14, "PKVX,GET,MCS", 300, rs::WaitMCS, Silent::Skip, nullptr, {}, {}, {}},
        {15, "PKVX,GET,TPG", 300, rs::WaitTPG, Silent::Skip, nullptr, {}, {}, {}},
        {16, "PKVX,GET,REF", 300, rs::WaitRef, Silent::Skip, nullptr, {}, {}, {}},
        {17, "PKVX,GET,ADM", 300, rs::WaitADM, Silent::Skip, nullptr, L{"SpeedButton_Admin"}, {}, {}},
        {18, "PKVX,GET,CS", 300, rs::WaitCS, Silent::Skip, nullptr, {}, {}, {}},
        {19, "PKVX,GET,HFPWR", 300, rs::WaitHFPWR, Silent::Skip, nullptr, L{"SpeedButton_CS"}, {}, {}},
        {20, "PKVX,GET,DSC", 300, rs::WaitDSC, Silent::Skip, nullptr, {}, {}, {}},
        {21, "PKVX,GET,BTM", 300, rs::WaitBTM, Silent::Skip, nullptr, {}, {}, {}},
        {22, "PKVX,GET,SATSETUP", 300, rs::WaitSatSetup, Silent::Skip, nullptr, {},
         L{"GroupBox_Satellite", "GroupBox_Sat_Hali"}, {}},
        {23, "PKVX,GET,SATEXPAND,", 300, rs::WaitSatExpand, Silent::Skip, nullptr, L{"SpeedButton_Sat"},
         L{"GroupBox_Sat_Hali"}, {}},
        {24, "PKVX,GET,SATNUMBER,", 300, rs::WaitSatNumber, Silent::Skip, nullptr, {}, L{"GroupBox_Thuraya"}, {}},
        {25, "PKVX,GET,MSG27", 300, rs::WaitMsg27, Silent::Skip, nullptr, {}, L{"CheckBox_Msg27"},
         L{"CheckBox_Msg27"}},
        {26, "PKVX,GET,MARPIN", 300, rs::WaitMarPin, Silent::Skip, nullptr, L{"SpeedButton_MarPin"},
         L{"GroupBox_MarPin"}, {}},
        {27, "PKVX,GET,MMSI", 1000, rs::WaitMMSI, Silent::GiveUp, NO_RESPONSE("MMSI"), {}, {}, {}},
    }};
    return table;
}

#undef NO_RESPONSE

const ReadOutRow *rowFor(int step)
{
    for (const ReadOutRow &row : rows())
        if (row.step == step)
            return &row;
    return nullptr;
}

constexpr int kHistStep = 2;
constexpr int kMmsiStep = 27;

} // namespace

QString ReadOutSequence::commandFor(int step, int histIndex)
{
    if (step == kHistStep)
        return QStringLiteral("PKVX,HIST,") + QString::number(histIndex);
    const ReadOutRow *row = rowFor(step);
    return row ? QString::fromLatin1(row->command) : QString();
}

const QStringList &ReadOutSequence::verdictIndicators()
{
    static const QStringList names = {
        QStringLiteral("SpeedButton_ShipName"), QStringLiteral("SpeedButton_ID"),
        QStringLiteral("SpeedButton_Destination"), QStringLiteral("SpeedButton_Type"),
        QStringLiteral("SpeedButton_Tamper"), QStringLiteral("SpeedButton_Secure"),
        QStringLiteral("SpeedButton_Prox"), QStringLiteral("SpeedButton_Geof"),
        QStringLiteral("SpeedButton_Freq1"), QStringLiteral("SpeedButton_Dev"),
        QStringLiteral("SpeedButton_BracketTurnOff"), QStringLiteral("SpeedButton_Admin"),
        QStringLiteral("SpeedButton_CS"), QStringLiteral("SpeedButton_Freq2"),
    };
    return names;
}

void ReadOutSequence::tick(ExchangeSequencer &seq)
{
    const int step = seq.ExchangeStep;
    CommonStep common;
    if (step == kHistStep) {
        common.command = commandFor(step, seq.HistIndex);
        common.timeoutMs = 200;
        common.waitStatus = rs::WaitAck;
        common.armBeforeSend = false;
        common.busyCursorOnFirstSend = true;
        common.silence = CommonStep::Silence::Skip;
        common.onSkip = [&seq] { seq.HistIndex = 0; };
        seq.runCommonStep(common);
        return;
    }
    const ReadOutRow *row = rowFor(step);
    if (!row)
        return;
    common.command = QString::fromLatin1(row->command);
    common.timeoutMs = row->timeoutMs;
    common.waitStatus = row->waitStatus;
    common.armBeforeSend = true;
    common.pauseAfterFirstSendMs = step == 3 ? 200 : 0;
    if (row->silent == Silent::GiveUp) {
        common.silence = CommonStep::Silence::GiveUp;
        common.giveUpMessage = QString::fromLatin1(row->giveUpMessage);
    } else {
        common.silence = CommonStep::Silence::Skip;
    }
    if (!row->hideOnSkip.isEmpty())
        common.onSkip = [this, row] { m_host.setControlsVisible(row->hideOnSkip, false); };
    common.onAnswer = [this, row, &seq] {
        if (!row->showOnAnswer.isEmpty())
            m_host.setControlsVisible(row->showOnAnswer, true);
        if (seq.VerifyAfterWrite && !row->indicators.isEmpty())
            m_host.updateIndicators(row->indicators);
    };
    if (step == kMmsiStep) {
        common.resetRetries = false;
        common.giveUpArmMs = 100;
        common.answerOverride = [this, &seq] { closingAnswer(seq); };
    }
    seq.runCommonStep(common);
}

void ReadOutSequence::closingAnswer(ExchangeSequencer &seq)
{
    if (seq.VerifyAfterWrite) {
        m_host.updateIndicators({QStringLiteral("SpeedButton_ID")});
        bool anyDown = false;
        for (const QString &name : verdictIndicators())
            anyDown = anyDown || m_host.isIndicatorDown(name);
        if (!anyDown)
            seq.host().showInformation(QStringLiteral("Programming was successful"));
        else
            seq.host().showError(QStringLiteral("Programming failed!\n\rYou cannot change MMSI. Send unit back to "
                                                "your distributor for programming MMSI!"));
        seq.finish(10);
        return;
    }
    if (seq.HistIndex > 0) {
        --seq.HistIndex;
        seq.ExchangeStep = kHistStep;
        seq.ArmSequencer(10, rs::Start);
        return;
    }
    seq.finish(10);
}
