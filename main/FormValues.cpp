/*
 * Gathers the configuration fields of the static, admin, parameters and create-map pages into one
 * TFormValues, and sets them back from one, by asking each page in turn; the history page takes no
 * part in either direction.
 */
#include "main/FormValues.h"

#include "main/AdminPage.h"
#include "main/CreateMapPage.h"
#include "main/ParametersPage.h"
#include "main/StaticPage.h"

TFormValues readFormValues(const MainPages &pages)
{
    TFormValues values;
    pages.statics.readValues(values);
    pages.admin.readValues(values);
    pages.parameters.readValues(values);
    pages.createMap.readValues(values);
    return values;
}

void writeFormValues(const MainPages &pages, const TFormValues &values)
{
    pages.statics.writeValues(values);
    pages.admin.writeValues(values);
    pages.parameters.writeValues(values);
    pages.createMap.writeValues(values);
}
