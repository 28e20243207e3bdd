#pragma once

#include <QObject>

class QAction;
class QLineEdit;
class QToolButton;

// Masks a key field (the AIS encryption key, the bracket tamper key) so
// that it is not read over a shoulder, with an action on the field that
// shows the key in clear and masks it again.
class KeyFieldToggle : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kShowText = "Show key";
    static constexpr const char *kHideText = "Hide key";

    // Masks `field` at once; the toggle lives as long as the field.
    explicit KeyFieldToggle(QLineEdit *field);

    void setShown(bool shown);

    // The button the field shows for the action.
    QToolButton *button() const;

private:
    QLineEdit *m_field;
    QAction *m_action;
    bool m_shown = false;
};
