// How much of a PNG file decodes: the library decodes PNG data row by row
// and draws the rows it could not decode as opaque black, so a file cut
// short or damaged part-way still draws, wrongly. This reads a file the way
// the library's decoder does (libpng's progressive reader, benign errors
// only warning) and tells how far it gets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zodraw {

struct PngDecoding {
    bool header = false;      // the signature and the header chunk were read
    std::uint32_t width = 0, height = 0;
    bool interlaced = false;
    std::uint32_t rows = 0;   // whole rows decoded, from the top (interlaced: 0 unless whole)
    bool whole = false;       // every row decoded and the image data ended
};

PngDecoding decodePngRows(const unsigned char* data, std::size_t size);

}  // namespace zodraw
