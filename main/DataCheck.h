#pragma once

#include <QString>

// "korvex --check-data": says where the tool finds its region data and
// whether a region's logo and coast line load from there, without opening a
// window. Exit code 0 when everything was found.
namespace datacheck {

inline constexpr const char *kOption = "--check-data";

int run(QString *report);

} // namespace datacheck
