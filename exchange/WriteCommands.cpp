/*
 * Builds the comma-separated bodies of the configuration write's commands, one function per step,
 * from the device record and from WriteInputs. Each function only formats: booleans become "1" or
 * "0" through flag(), numbers are zero-padded to fixed widths through padded(), and text fields
 * from the record or inputs are inserted as they are. referenceToWrite() picks which map reference
 * the write sends. Nothing here sends anything or keeps state.
 */
#include "exchange/WriteCommands.h"

#include "domain/RegionCatalogue.h"

#include <QStringList>

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString join(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(QLatin1Char(','));
}

} // namespace

QString allZeroKey()
{
    return QStringList(8, QStringLiteral("0x0000")).join(QLatin1Char(','));
}

// The digit count includes the minus sign: padded(-5, 4) recurses to padded(5, 3) and gives
// "-005"; padded(12345, 4) gives "12345" because the field width is only a minimum; padded(-5, 0)
// gives "-5".
QString padded(qint64 value, int digits)
{
    if (value < 0)
        return QStringLiteral("-") + padded(-value, digits > 0 ? digits - 1 : 0);
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

namespace writecmd {

QString ssd(const TDeviceData &r)
{
    return join({QStringLiteral("AISSD"), r.CallSign, r.ShipsName, QString::number(r.A), QString::number(r.B),
                 QString::number(r.C), QString::number(r.D), QStringLiteral("0"), QStringLiteral("AI")});
}

QString vsd(const TDeviceData &r)
{
    // Empty fields stay as bare commas: ShipTyp 30 and Destination X give AIVSD,30,,,X,,,,,
    return QStringLiteral("AIVSD,") + QString::number(r.ShipTyp) + QStringLiteral(",,,") + r.Destination
         + QStringLiteral(",,,,,");
}

QString tamper(const TDeviceData &r)
{
    QString body = QStringLiteral("PKVX,SET,TAMPER,");
    // Mode 3 sends the all-zero key ending L, mode 1 the record's key ending A, and any other mode
    // the record's key ending 0; the BracketTurnOff flag follows in each case.
    if (r.Tamper_mode == 3)
        body += allZeroKey() + QStringLiteral(",L");
    else if (r.Tamper_mode == 1)
        body += r.Tamper_Key + QStringLiteral(",A");
    else
        body += r.Tamper_Key + QStringLiteral(",0");
    return body + QLatin1Char(',') + flag(r.BracketTurnOff);
}

QString secure(const TDeviceData &r)
{
    // Secure_en counts as on only when it equals 1, while any nonzero EncrypMode sets the last
    // flag.
    return QStringLiteral("PKVX,SET,SECURE,") + r.Stanag_Key + QLatin1Char(',') + flag(r.Secure_en == 1)
         + QLatin1Char(',') + flag(r.EncrypMode != 0);
}

QString prox(const TDeviceData &r)
{
    return join({QStringLiteral("PKVX,SET,PROX"), padded(r.Prox_rad, 4), padded(r.Prox_Dist, 4), padded(r.Prox_Time, 4),
                 flag(r.Prox_en)});
}

QString geof(const TDeviceData &r)
{
    return join({QStringLiteral("PKVX,SET,GEOF"), padded(r.Geof_rad, 4), flag(r.Geof_en)});
}

QString repRate(const TDeviceData &r)
{
    return join({QStringLiteral("PKVX,SET,RR"), padded(r.RepRate_Dist, 4), padded(r.RepRate_Time, 4)});
}

QString gpsTamper(const WriteInputs &in)
{
    // The supply code comes from two inputs: solar chosen with supply tamper ticked gives 3, solar
    // alone 2, the other supply type with the tick 1, and neither 0.
    const int supply = (in.solarPanelChosen ? 2 : 0) + (in.supplyTamperTicked ? 1 : 0);
    return QStringLiteral("PKVX,SET,GPSTP,") + flag(in.gpsTamperTicked) + QLatin1Char(',') + QString::number(supply);
}

QString freq(const TDeviceData &r)
{
    return join(
        {QStringLiteral("PKVX,SET,FREQ"), r.Freq1, r.Freq2, r.AIS_SART_en ? QStringLiteral("A") : QStringLiteral("P")});
}

QString device(const TDeviceData &r)
{
    return QStringLiteral("PKVX,SET,DEVICE,") + QString::number(r.Device);
}

QString mapChecksums(const WriteInputs &in)
{
    return QStringLiteral("PKVX,SET,MCS,") + in.mapVersionDevice;
}

QString trackPage(const WriteInputs &in)
{
    return QStringLiteral("PKVX,SET,TPG,") + in.trackPage;
}

QString mapReference(const WriteInputs &in)
{
    return QStringLiteral("PKVX,SET,REF,") + in.mapReferencePc;
}

QString identity(const TDeviceData &r, const WriteInputs &in)
{
    // In admin mode both IMO and MMSI_SV go out, 9 digits each; otherwise only MMSI_SV is sent,
    // under OTMMSI.
    if (in.adminMode)
        return join({QStringLiteral("PKVX,SET,IMO"), padded(r.IMO, 9), padded(r.MMSI_SV, 9)});
    return QStringLiteral("PKVX,SET,OTMMSI,") + padded(r.MMSI_SV, 9);
}

QString admin(const WriteInputs &in)
{
    return join({QStringLiteral("PKVX,SET,ADM"), in.adminId, in.progDate});
}

QString carrierSense(const TDeviceData &r)
{
    return QStringLiteral("PKVX,SET,CS,") + flag(r.CS_en);
}

QString txPower(const TDeviceData &r)
{
    return QStringLiteral("PKVX,SET,HFPWR,") + flag(r.HF_HiPwr);
}

QString dsc(const TDeviceData &r)
{
    return QStringLiteral("PKVX,SET,DSC,") + flag(r.DSC_en);
}

QString bluetooth(const TDeviceData &r)
{
    return QStringLiteral("PKVX,SET,BTM,") + flag(r.BTM_en);
}

QString satSetup(const TDeviceData &r)
{
    return QStringLiteral("PKVX,SET,SATSETUP,0300,") + flag(r.Sat_en);
}

QString satNumber(const TDeviceData &r)
{
    return QStringLiteral("PKVX,SET,SATNUMBER,") + r.Sat_Number;
}

QString satExpand(const TDeviceData &r)
{
    return QStringLiteral("PKVX,SET,SATEXPAND,") + padded(r.RepRate_SatMutiplier, 2);
}

QString msg27(const TDeviceData &r)
{
    return QStringLiteral("PKVX,SET,MSG27,") + flag(r.Msg27_en);
}

QString marPin(const TDeviceData &r)
{
    return join({QStringLiteral("PKVX,SET,MARPIN"), flag(r.MarPin_en), padded(r.MarPin_MO, 3), padded(r.MarPin_NM, 3),
                 r.MarPin_ASM1, r.MarPin_ASM2});
}

QString mmsi(const TDeviceData &r)
{
    return QStringLiteral("PKVX,SET,MMSI,") + padded(r.MMSI, 9);
}

QString referenceToWrite(const QString &deviceReported, const QString &regionReference)
{
    // The device's reference is kept only when mapref::parseWords accepts it and it differs from
    // mapref::AllZero; if either check fails, regionReference is sent instead.
    const bool wellFormed = mapref::parseWords(deviceReported).has_value();
    const bool allZero = deviceReported == QLatin1String(mapref::AllZero.data(), qsizetype(mapref::AllZero.size()));
    return wellFormed && !allZero ? deviceReported : regionReference;
}

} // namespace writecmd
