/*
 * Finds the recognition row for a captured text and runs that row's parser only when a row
 * matched.
 */
#include "device/ResponseDispatcher.h"

DispatchResult dispatchResponse(quint8 status, const QString &captured)
{
    DispatchResult result;
    result.row = recogniseResponse(status, captured);
    if (result.row)
        result.values = result.row->parser(captured, &result.failure);
    return result;
}
