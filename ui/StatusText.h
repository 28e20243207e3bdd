#pragma once

#include <QString>

class QLabel;
class QWidget;

// Widgets whose text or colour is a state (connected, verified, a version):
// their accessible name follows what they show, so a screen reader reads the
// state itself, and assistive technology hears of each change.
void announceName(QWidget *widget, const QString &name);

// Shows `text` on the label and makes it the label's accessible name.
void setStatusText(QLabel *label, const QString &text);
