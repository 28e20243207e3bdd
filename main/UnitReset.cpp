/*
 * A modal password dialog. OK checks the typed text with AccessCodes, closes the dialog and then
 * reports the level through levelChosen. Cancel closes it without a check or a signal.
 */
#include "main/UnitReset.h"

#include "ui_UnitReset.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

TFormReset::TFormReset(AccessCodes &codes, QWidget *parent) : QDialog(parent), ui(new Ui::TFormReset), m_codes(codes)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    connect(ui->BitBtn_OK, &QPushButton::clicked, this, &TFormReset::BitBtn_OKClick);
    connect(ui->BitBtn_Cancel, &QPushButton::clicked, this, &TFormReset::BitBtn_CancelClick);
}

TFormReset::~TFormReset()
{
    delete ui;
}

int TFormReset::showModal()
{
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Selecting the kept text means new typing replaces it.
    ui->Edit_PassWord->setFocus();
    ui->Edit_PassWord->selectAll();
    return exec();
}

void TFormReset::BitBtn_OKClick()
{
    const AccessLevel level = m_codes.checkCode(ui->Edit_PassWord->text());
    // The dialog closes before the signal, so receivers run after exec has been told to end.
    accept();
    emit levelChosen(level);
}

void TFormReset::BitBtn_CancelClick()
{
    reject();
}

#include "moc_UnitReset.cpp"
