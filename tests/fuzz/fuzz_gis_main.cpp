// libFuzzer target for the GIS reader and the import plan, apart from the
// response target: GDAL opens every input as a KML, GPX, GeoJSON, Shapefile
// or GeoPackage file, which costs far more per input than all the other
// readers together, and a GeoPackage needs inputs of some 18 KB where the
// answers and text files need 4 KB at most.
// Input: first byte = format (KML 0, GPX 1, GeoJSON 2, Shapefile 3,
// GeoPackage 4, modulo 5), rest = the file.

#include <cstddef>
#include <cstdint>

// fuzz_gis_files.cpp
int fuzzGisFiles(std::uint8_t format, const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzzGisFiles(data[0], data + 1, size - 1);
    return 0;
}
