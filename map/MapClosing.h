#pragma once

#include <QString>

class MapDocument;

// Closing the map window with unsaved edits: the question, and what No does.
// Yes saves the map first (the window stays open when that is cancelled or
// fails), Cancel keeps the window open with its edits.
namespace mapclosing {

inline constexpr auto Caption = "Map-Change";
inline constexpr auto Question = "Map was changed. Do you want to save the Map on HDD ?";

// Whether the question is asked before the window closes.
bool asks(const MapDocument &document);

// No: the edits are discarded, and the map is what its files hold (nothing
// when no map file was chosen). Returns the error text of a list file that
// cannot be read again (the lists read before it stay), or empty.
QString discardEdits(MapDocument &document);

} // namespace mapclosing
