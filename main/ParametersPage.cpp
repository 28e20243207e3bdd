#include "main/ParametersPage.h"

#include "ui_ParametersPage.h"

ParametersPage::ParametersPage(QWidget *parent) : QWidget(parent), ui(new Ui::ParametersPage)
{
    ui->setupUi(this);
}

ParametersPage::~ParametersPage()
{
    delete ui;
}
