#pragma once

#include <QWidget>

// The explanatory picture of the Parameters page: the coast, the coastal
// zone along it, a geofence circle with its zone and the high sea beyond.
class ZonePicture : public QWidget
{
    Q_OBJECT

public:
    explicit ZonePicture(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {360, 160}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
