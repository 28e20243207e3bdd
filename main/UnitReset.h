#pragma once

#include "config/AccessCodes.h"
#include "config/AccessLevel.h"

#include <QDialog>

namespace Ui {
class TFormReset;
}

// The password window: a code opens the service or the trace level, any
// other text locks the administrator functions. The typed text stays in
// the (masked) field between openings.
class TFormReset : public QDialog
{
    Q_OBJECT

public:
    // `codes`: where the access codes are checked (lives as long as this).
    explicit TFormReset(AccessCodes &codes, QWidget *parent = nullptr);
    ~TFormReset() override;

    // Shows the window modally, centred on the screen; returns when it closes.
    int showModal();

    // OK: checks the typed text, closes the window and reports the level.
    void BitBtn_OKClick();
    // Cancel: closes the window without any check.
    void BitBtn_CancelClick();

    Ui::TFormReset *ui;

signals:
    void levelChosen(AccessLevel level);

private:
    AccessCodes &m_codes;
};
