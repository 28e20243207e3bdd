#pragma once

#include "session/DeviceSession.h"
#include "tools/MothershipMmsis.h"

#include <QDialog>

#include <array>

namespace Ui {
class TForm5;
}
class QLineEdit;

// The mothership window: the eight MMSIs the device alerts by DSC, read
// from the device when the window opens and written back by "Save and
// Close". Both run as exchanges of the device session; the slots live in
// the session (MothershipMMSI).
class TForm5 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm5(DeviceSession &session, QWidget *parent = nullptr);
    ~TForm5() override;

    // Starts the eight queries and shows the window modally; the fields
    // are filled 200 ms after the last query, and a field whose answer
    // comes later is filled when it comes, unless the user has typed into
    // it. False (and nothing shown) when another exchange runs.
    bool showWithQueries();

    // "Save and Close": writes the eight fields; the window closes when
    // every slot written read back as written and stays open otherwise. An
    // empty field that no answer of the device has filled is left out.
    void Button1Click();

    // Edit1 .. Edit8 for slots 0 .. 7.
    QLineEdit *slotField(int slot) const { return m_fields[std::size_t(slot)]; }

    Ui::TForm5 *ui;

private:
    void showMothershipSlots(const MothershipReadResult &result);
    void takeLateAnswer(const UnsolicitedAnswer &answer);
    void mothershipsWritten(const MothershipWriteResult &result);
    void busyChanged(bool busy);

    DeviceSession &m_session;
    std::array<QLineEdit *, mothership::kSlotCount> m_fields{};
    // The fields that show what the device reported for their slot.
    mothership::ReadSlots m_read{};
    // From the fill until "Save and Close" starts a write: answers of the
    // queries that come late still fill their fields.
    bool m_takesLateAnswers = false;
};
