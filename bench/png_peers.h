// PNG files for the benchmarks, and the other ways of decoding them that the
// library's decoder is measured against. Every peer writes 4 bytes per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zobench {

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size in the file's header (zero for a file too short to have one).
PngSize pngSize(const unsigned char* file, std::size_t size);

// libpng's sequential reader with the transformations the library's decoder
// asks for (8-bit samples, transparency to alpha, grey to RGB, gamma for a
// display of 2.2, interlace handling), delivering blue, green, red, alpha.
// output holds width × height pixels. False when libpng reports an error.
bool libpngSequential(const unsigned char* file, std::size_t size, unsigned char* output);

// libpng's simplified API, format BGRA.
bool libpngSimplified(const unsigned char* file, std::size_t size, unsigned char* output);

#if defined(ZODRAW_BENCH_HAVE_SPNG)
// libspng, 8-bit RGBA with transparency applied (it has no BGRA format).
bool spngDecode(const unsigned char* file, std::size_t size, unsigned char* output);
#endif

// The files of images.pngs: each preceded by its length, 4 bytes little-endian.
std::vector<std::string> splitPngFiles(const std::string& pack);

enum class PngKind { Rgba, Rgb, Palette, InterlacedRgba };
const char* nameOf(PngKind kind);

// A side × side file of the kind: a smooth picture with a little noise, which
// compresses about as well as rendered symbols or photographs do.
std::vector<unsigned char> benchPng(PngKind kind, std::uint32_t side);

}  // namespace zobench
