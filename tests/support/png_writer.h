// PNG fixtures for tests: files written in memory with libpng from explicit
// samples, helpers that damage them on purpose, the pixels a decoder should
// produce, and a plain libpng read to compare a decoder against.
//
//   PngImage image = PngImage::rgba(2, 1, {10, 20, 30, 40, 50, 60, 70, 80});
//   std::vector<unsigned char> file = writePng(image);
//   std::vector<unsigned char> bgra = expectedBgra(image);  // 30 20 10 40 70 60 50 80
//
// Pixels are always 4 bytes, blue, green, red, alpha, rows from the top.
#pragma once

#include <png.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pngfixture {

using Bytes = std::vector<unsigned char>;

struct PaletteEntry {
    std::uint8_t red, green, blue;
};

// What to write. `samples` holds width × height × channelCount(colorType)
// values, row after row, each within the bit depth (palette indexes for
// palette images); 16-bit samples are written big-endian, low depths packed.
struct PngImage {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int colorType = PNG_COLOR_TYPE_RGBA;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint16_t> samples;

    std::vector<PaletteEntry> palette;        // PLTE, palette images only
    std::vector<std::uint8_t> paletteAlpha;   // tRNS of a palette image
    // tRNS of a grey (first value used) or RGB image: the transparent colour,
    // in raw samples.
    std::optional<std::array<std::uint16_t, 3>> transparentColor;
    std::optional<png_fixed_point> gamma;     // gAMA: 45455 is 1 / 2.2
    std::optional<int> srgbIntent;            // sRGB with this rendering intent

    int compressionLevel = -1;   // zlib level; -1 is libpng's default
    std::size_t idatSize = 0;    // largest IDAT chunk; 0 is libpng's default
    // End the file right after the first IDAT chunk's length and type: a
    // reader sees the whole header and no image data. Lets a test announce
    // sizes whose pixels could not be written or held.
    bool headerOnly = false;

    // Shorthands for the usual colour types, 8 bits unless given.
    static PngImage rgba(std::uint32_t width, std::uint32_t height, std::vector<std::uint16_t> samples,
                         int bitDepth = 8);
    static PngImage rgb(std::uint32_t width, std::uint32_t height, std::vector<std::uint16_t> samples,
                        int bitDepth = 8);
    static PngImage grey(std::uint32_t width, std::uint32_t height, std::vector<std::uint16_t> samples,
                         int bitDepth = 8);
};

int channelCount(int colorType);

// Samples 0 .. 2^bitDepth − 1 spread over the image with a fixed seed, so
// neighbouring pixels differ and compression keeps roughly every byte.
std::vector<std::uint16_t> noiseSamples(std::uint32_t width, std::uint32_t height, int colorType, int bitDepth,
                                        std::uint32_t seed = 1);
// A palette of `count` distinct colours.
std::vector<PaletteEntry> testPalette(std::size_t count);

// The file; throws std::runtime_error when libpng refuses the description.
Bytes writePng(const PngImage& image);
// The file with only a header announcing width × height (see headerOnly).
Bytes pngHeader(std::uint32_t width, std::uint32_t height, int colorType = PNG_COLOR_TYPE_RGB);

// The pixels that `image` decodes to when no gamma correction applies: low
// depths scaled to 8 bits, 16 bits cut to the high byte, grey repeated into
// red, green and blue, alpha from the samples or tRNS, else 255.
Bytes expectedBgra(const PngImage& image);

// The straightforward decoding a PNG decoder must match byte for byte:
// libpng's sequential reader with expansion to 8-bit RGB(A), tRNS to alpha,
// 16 to 8 bits by the high byte, gamma for a display gamma of 2.2 (the file's
// gamma or 1 / 2.2), then each pixel copied as blue, green, red, alpha (255
// for RGB rows). Empty when libpng reports an error.
std::optional<Bytes> decodeStraight(const Bytes& file);

// Chunks. Offsets point at a chunk's length field; chunks are counted from 0
// among those of the same type.
std::optional<std::size_t> findChunk(const Bytes& file, const char* type, int index = 0);
std::uint32_t chunkDataLength(const Bytes& file, std::size_t chunkOffset);
std::size_t chunkCount(const Bytes& file, const char* type);
// A whole chunk (length, type, data, CRC) with a correct CRC.
Bytes makeChunk(const char* type, const Bytes& data);
// Inserts `chunk` before the first chunk of type `beforeType`.
void insertChunkBefore(Bytes& file, const char* beforeType, const Bytes& chunk);
// Removes a chunk and returns it whole.
Bytes takeChunk(Bytes& file, const char* type, int index = 0);
// Flips one bit of a chunk's CRC.
void corruptCrc(Bytes& file, const char* type, int index = 0);
// The first `count` bytes.
Bytes truncated(const Bytes& file, std::size_t count);

}  // namespace pngfixture
