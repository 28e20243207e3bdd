#pragma once

// A point on the earth in degrees: latitude, then longitude; north and east
// positive, south and west negative.
struct TKoord
{
    double Lat = 0.0;
    double Lon = 0.0;

    friend bool operator==(const TKoord &, const TKoord &) = default;
};
