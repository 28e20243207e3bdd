#include "windows/UnitDSC.h"

#include "ui_UnitDSC.h"

#include <QGuiApplication>
#include <QScreen>

TForm5::TForm5(DeviceSession &session, QWidget *parent) : QDialog(parent), ui(new Ui::TForm5), m_session(session)
{
    ui->setupUi(this);
    setFixedSize(300, 408);
    setWindowModality(Qt::ApplicationModal);
    m_fields = {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6, ui->Edit7, ui->Edit8};
    connect(&m_session, &DeviceSession::mothershipsRead, this, &TForm5::showMothershipSlots);
    connect(&m_session, &DeviceSession::mothershipsWritten, this, &TForm5::mothershipsWritten);
    connect(&m_session, &DeviceSession::unsolicited, this, &TForm5::takeLateAnswer);
    connect(ui->Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(&m_session, &DeviceSession::busyChanged, this, &TForm5::busyChanged);
    busyChanged(m_session.isBusy());
}

TForm5::~TForm5()
{
    m_session.disconnect(this);
    delete ui;
}

bool TForm5::showWithQueries()
{
    if (!m_session.readMotherships())
        return false;
    // Until the fill nothing counts as read.
    m_read = {};
    m_takesLateAnswers = false;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    return true;
}

void TForm5::Button1Click()
{
    mothership::Slots fields;
    for (int n = 0; n < mothership::kSlotCount; ++n)
        fields[std::size_t(n)] = m_fields[std::size_t(n)]->text();
    // A field that is no number is refused (with its message) before
    // anything is sent; the window stays open to correct it.
    if (m_session.writeMotherships(fields, m_read))
        m_takesLateAnswers = false;
}

void TForm5::showMothershipSlots(const mothership::Slots &values, const mothership::ReadSlots &read)
{
    for (int n = 0; n < mothership::kSlotCount; ++n)
        m_fields[std::size_t(n)]->setText(values[std::size_t(n)]);
    m_read = read;
    m_takesLateAnswers = true;
}

void TForm5::takeLateAnswer(const UnsolicitedAnswer &answer)
{
    if (!answer.mothership || !m_takesLateAnswers)
        return;
    const int slot = answer.mothership->slot;
    QLineEdit *field = m_fields[std::size_t(slot)];
    // What the user typed stays; the slot then counts as read only if an
    // answer had filled the field before.
    if (field->isModified())
        return;
    field->setText(answer.mothership->mmsi);
    m_read[std::size_t(slot)] = true;
}

void TForm5::mothershipsWritten(const MothershipWriteResult &result)
{
    if (result.success())
        accept();
}

void TForm5::busyChanged(bool busy)
{
    // Nothing can be saved while the queries (or any other exchange) run.
    ui->Button1->setEnabled(!busy);
}

#include "moc_UnitDSC.cpp"
