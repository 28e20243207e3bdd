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
    connect(&m_session, &DeviceSession::exchangeEnded, this, [this](const ExchangeResult &result) {
        if (const auto *read = std::get_if<MothershipReadResult>(&result))
            showMothershipSlots(*read);
        else if (const auto *written = std::get_if<MothershipWriteResult>(&result))
            mothershipsWritten(*written);
    });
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

// Timer1: the slots go into Edit1 .. Edit8; the slots the device did not
// answer for in time show what was known before. A read that was stopped
// fills nothing.
void TForm5::showMothershipSlots(const MothershipReadResult &result)
{
    if (result.outcome.end == ExchangeEnd::Interrupted || result.outcome.end == ExchangeEnd::LineLost)
        return;
    for (int n = 0; n < mothership::kSlotCount; ++n)
        m_fields[std::size_t(n)]->setText(result.values[std::size_t(n)]);
    m_read = result.read;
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
    // Every slot read back as written: the window closes.
    if (result.outcome.completed())
        accept();
}

void TForm5::busyChanged(bool busy)
{
    // Nothing can be saved while the queries (or any other exchange) run.
    ui->Button1->setEnabled(!busy);
}

#include "moc_UnitDSC.cpp"
