/*
 * Keeps the chosen region and the expected map reference; setCountry signals every time, while
 * setExpectedMapReference signals only on a change.
 */
#include "map/RegionChoice.h"

// m_country is declared first, so it already holds its default when regionReference() reads it
// here.
RegionChoice::RegionChoice(QObject *parent) : QObject(parent), m_expectedReference(regionReference()) {}

void RegionChoice::setCountry(TCountry country)
{
    m_country = country;
    emit countryChanged(country);
}

void RegionChoice::setExpectedMapReference(const QString &reference)
{
    if (reference == m_expectedReference)
        return;
    m_expectedReference = reference;
    emit expectedMapReferenceChanged(reference);
}

QString RegionChoice::regionReference() const
{
    const auto &reference = region::of(m_country).mapReference;
    return QString::fromLatin1(reference.data(), qsizetype(reference.size()));
}

#include "moc_RegionChoice.cpp"
