#pragma once

#include "domain/RegionCatalogue.h"

#include <QObject>
#include <QString>

// The region the user chose (MapCountry) and the map reference a write
// records for it (Edit_MapReference_HDD): the chosen region's, or that of
// the map loaded or programmed last. The main window's region setup owns
// it; the map window, the region window and the map programming follow it.
class RegionChoice : public QObject
{
    Q_OBJECT

public:
    explicit RegionChoice(QObject *parent = nullptr);

    TCountry country() const { return m_country; }
    // Chosen again, also the same region: its map file is asked for anew.
    void setCountry(TCountry country);

    QString expectedMapReference() const { return m_expectedReference; }
    void setExpectedMapReference(const QString &reference);
    // The chosen region's own reference.
    QString regionReference() const;

signals:
    void countryChanged(TCountry country);
    void expectedMapReferenceChanged(const QString &reference);

private:
    TCountry m_country = cyAfrica;
    QString m_expectedReference;
};
