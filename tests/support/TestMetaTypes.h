#pragma once

// Project types that several tests put into QTest data tables, declared for
// QMetaType once: the tests of a folder compile into one program and may
// share a translation unit.

#include "config/AccessLevel.h"
#include "domain/RegionCatalogue.h"
#include "domain/TKoord.h"

#include <QList>
#include <QMetaType>

Q_DECLARE_METATYPE(AccessLevel)
Q_DECLARE_METATYPE(TCountry)
Q_DECLARE_METATYPE(QList<TKoord>)
