// The tool's own serial link and recognition table against the simulated
// device on a pseudo-terminal: the port appears in the tool's port list,
// and every answer of the read-out, the write and the map transfer is
// recognised under the status the tool waits with.

#include "SimTestSupport.h"
#include "device/RecognitionTable.h"
#include "device/ResponseStatus.h"
#include "link/NmeaCodec.h"
#include "link/SerialLink.h"
#include "sim/PtyDevice.h"
#include "support/TestCase.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs these slots in declaration order against one simulated device and one link, so each
// slot relies on what the earlier ones opened and sent.
class TestSimLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // This is set before publish and listSerialPorts run, so both find their default ports
        // folder under this temporary directory. The directory is removed when the test object
        // goes.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        QVERIFY2(m_pty.start(), qPrintable(m_pty.errorString()));
        // portListShowsTheDevice searches the port list for this published name.
        QVERIFY(!m_pty.publish(QStringLiteral("KORVEX-SIM")).isEmpty());
    }

    void portListShowsTheDevice()
    {
        // The device is found by its published name, not by its pseudo-terminal path. Its system
        // location is what the link opens, and every later slot writes through this open link.
        const QList<PortEntry> ports = listSerialPorts();
        const auto it = std::find_if(ports.begin(), ports.end(),
                                     [](const PortEntry &p) { return p.name == QLatin1String("KORVEX-SIM"); });
        QVERIFY(it != ports.end());
        QString error;
        QVERIFY2(m_link.open(it->systemLocation, &error), qPrintable(error));
    }

    // The rows run in order on the same link and device, so VEND,X opens a write run before the
    // map rows and VEND,W closes it after them. GET,MMSI appears twice: its answer is a Handshake
    // under rs::Handshake and an Identity under rs::WaitMMSI, so the kind follows the status.
    void answersAreRecognised_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        // Status and kind are stored in int columns; answersAreRecognised casts the status back to
        // quint8 and compares the kind as an int.
        const auto row = [](const char *name, const char *command, int status, ResponseKind kind) {
            QTest::newRow(name) << QString::fromLatin1(command) << status << static_cast<int>(kind);
        };
        row("handshake", "PKVX,GET,MMSI", rs::Handshake, ResponseKind::Handshake);
        row("HIST", "PKVX,HIST,0", rs::WaitAck, ResponseKind::Ack);
        row("SSD", "AIAIQ,SSD", rs::WaitSSD, ResponseKind::StaticData);
        row("VSD", "DUAIQ,VSD", rs::WaitVSD, ResponseKind::VoyageData);
        row("TAMPER", "PKVX,GET,TAMPER", rs::WaitTamper, ResponseKind::Tamper);
        row("ACCU", "PKVX,GET,ACCU", rs::WaitAccu, ResponseKind::Battery);
        row("SECURE", "PKVX,GET,SECURE", rs::WaitSecure, ResponseKind::Secure);
        row("PROX", "PKVX,GET,PROX", rs::WaitProx, ResponseKind::Prox);
        row("GEOF", "PKVX,GET,GEOF", rs::WaitGeof, ResponseKind::Geofence);
        row("RR", "PKVX,GET,RR", rs::WaitRR, ResponseKind::RepRate);
        row("GPSTP", "PKVX,GET,GPSTP", rs::WaitGpsTp, ResponseKind::GpsTamper);
        row("FREQ", "PKVX,GET,FREQ", rs::WaitFreq, ResponseKind::Frequency);
        row("DEVICE", "PKVX,GET,DEVICE", rs::WaitDevice, ResponseKind::DeviceType);
        row("MCS", "PKVX,GET,MCS", rs::WaitMCS, ResponseKind::MapChecksums);
        row("TPG", "PKVX,GET,TPG", rs::WaitTPG, ResponseKind::TrackPage);
        row("REF", "PKVX,GET,REF", rs::WaitRef, ResponseKind::MapReference);
        row("ADM", "PKVX,GET,ADM", rs::WaitADM, ResponseKind::Admin);
        row("CS", "PKVX,GET,CS", rs::WaitCS, ResponseKind::CarrierSense);
        row("HFPWR", "PKVX,GET,HFPWR", rs::WaitHFPWR, ResponseKind::TxPower);
        row("DSC", "PKVX,GET,DSC", rs::WaitDSC, ResponseKind::Dsc);
        row("BTM", "PKVX,GET,BTM", rs::WaitBTM, ResponseKind::Bluetooth);
        row("SATSETUP", "PKVX,GET,SATSETUP", rs::WaitSatSetup, ResponseKind::SatSetup);
        row("SATEXPAND", "PKVX,GET,SATEXPAND,", rs::WaitSatExpand, ResponseKind::SatExpand);
        row("SATNUMBER", "PKVX,GET,SATNUMBER,", rs::WaitSatNumber, ResponseKind::SatNumber);
        row("MSG27", "PKVX,GET,MSG27", rs::WaitMsg27, ResponseKind::Msg27);
        row("MARPIN", "PKVX,GET,MARPIN", rs::WaitMarPin, ResponseKind::MarPin);
        row("MMSI", "PKVX,GET,MMSI", rs::WaitMMSI, ResponseKind::Identity);
        row("VEND,X", "PKVX,VEND,X", rs::WaitAck, ResponseKind::Ack);
        row("SET,PROX", "PKVX,SET,PROX,0300,0100,0060,1", rs::WaitAck, ResponseKind::Ack);
        row("SET,REF", "PKVX,SET,REF,EF20,0708,F448,0960,EF20,0960,F448,0D98,EF20,0D98,F448,1068", rs::WaitMapAck,
            ResponseKind::MapAck);
        row("SET,MAP", "PKVX,SET,MAP,3,0B4186,FFFFFF", rs::WaitMapAck, ResponseKind::MapAck);
        row("VEND,W", "PKVX,VEND,W", rs::WaitAck, ResponseKind::Ack);
        row("TRACK", "PKVX,GET,TRACK", rs::WaitTrack, ResponseKind::Track);
    }

    // For TRACK only the first sentence is classified. Waiting for the sentence flagged 0 keeps
    // the rest out of the spy of the next row or slot, which reads its first captured text.
    void answersAreRecognised()
    {
        QFETCH(QString, command);
        QFETCH(int, status);
        QFETCH(int, kind);
        // The spy is created before the write, so an answer that arrives quickly is still
        // recorded.
        QSignalSpy spy(&m_link, &SerialLink::captured);
        m_link.write(nmea::frame(command));
        // wait returns at the first captured signal, or false after 3000 ms.
        QVERIFY(spy.wait(3000));
        const QString text = spy.at(0).at(0).toString();
        // recogniseResponse returns null when no table row matches the text under that status; the
        // text is printed on failure.
        const RecognitionRow *row = recogniseResponse(static_cast<quint8>(status), text);
        QVERIFY2(row, qPrintable(text));
        QCOMPARE(static_cast<int>(row->kind), kind);
        // Refused under a status that waits for something else.
        QVERIFY(!recogniseResponse(rs::Finished, text));
        // A track download is several sentences: let them pass, up to the last.
        if (command.endsWith(QLatin1String("TRACK")))
            QTRY_VERIFY_WITH_TIMEOUT(spy.constLast().at(0).toString().startsWith(QLatin1String("PKVX,RES,TRACK,0")),
                                     5000);
    }

    void greetingIsRecognisedAfterAReset()
    {
        QSignalSpy spy(&m_link, &SerialLink::captured);
        // The answer to a reset is recognised only under rs::WaitBooDev.
        m_link.write(nmea::frame(QStringLiteral("PKVX,SET,RESET")));
        QVERIFY(spy.wait(3000));
        const QString text = spy.at(0).at(0).toString();
        const RecognitionRow *row = recogniseResponse(rs::WaitBooDev, text);
        QVERIFY2(row, qPrintable(text));
        QCOMPARE(row->kind, ResponseKind::DeviceIdentity);
        // Waiting for Normal mode lets the simulated restart finish before cleanupTestCase closes
        // the link.
        QTRY_COMPARE_WITH_TIMEOUT(m_pty.device().mode(), SimDevice::Mode::Normal, 5000);
    }

    void cleanupTestCase()
    {
        // The link is closed before the port is unpublished. Afterwards the default ports folder
        // must list nothing.
        m_link.close();
        m_pty.unpublish();
        QVERIFY(virtualports::list().isEmpty());
    }

private:
    // Declared first, so it is destroyed last, after the pseudo-terminal and the link are gone.
    QTemporaryDir m_runtime;
    PtyDevice m_pty;
    // Opened in portListShowsTheDevice and closed in cleanupTestCase.
    SerialLink m_link;
};

KORVEX_TEST_GUILESS_MAIN(tst_sim_link, TestSimLink)
#include "tst_sim_link.moc"
