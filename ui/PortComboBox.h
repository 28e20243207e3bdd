#pragma once

#include <QComboBox>

// The port list. Entering it (focus or click) asks for a fresh port scan
// before the list opens.
class PortComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit PortComboBox(QWidget *parent = nullptr);

signals:
    void entered();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_scannedForThisFocus = false;
    void focusOutEvent(QFocusEvent *event) override;
};
