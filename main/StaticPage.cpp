#include "main/StaticPage.h"

#include "ui_StaticPage.h"

StaticPage::StaticPage(QWidget *parent) : QWidget(parent), ui(new Ui::StaticPage)
{
    ui->setupUi(this);
}

StaticPage::~StaticPage()
{
    delete ui;
}
