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
    // are filled 200 ms after the last query. False (and nothing shown)
    // when another exchange runs.
    bool showWithQueries();

    // "Save and Close": writes the eight fields; the window closes when
    // every slot written read back as written and stays open otherwise.
    void Button1Click();

    // Edit1 .. Edit8 for slots 0 .. 7.
    QLineEdit *slotField(int slot) const { return m_fields[std::size_t(slot)]; }

    Ui::TForm5 *ui;

private:
    void showMothershipSlots(const mothership::Slots &values);
    void mothershipsWritten(const MothershipWriteResult &result);
    void busyChanged(bool busy);

    DeviceSession &m_session;
    std::array<QLineEdit *, mothership::kSlotCount> m_fields{};
};
