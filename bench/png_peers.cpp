/*
 * Makes PNG test files in memory and decodes PNG files through libpng's two reading interfaces
 * and, where it is built in, libspng. The decoders share one contract: the caller passes the file
 * bytes and an output buffer of 4 bytes per pixel for the dimensions in the header, and gets back
 * whether the decode succeeded. The two libpng paths deliver blue first and spngDecode red first,
 * so their outputs differ in channel order. benchPng draws a picture from a fixed seed and encodes
 * it with libpng, while splitPngFiles cuts a packed string into files. Nothing is kept between
 * calls.
 */
#include "bench/png_peers.h"

#include <png.h>

#include <cstring>
#include <random>

#if defined(ZODRAW_BENCH_HAVE_SPNG)
#include <spng.h>
#endif

namespace zobench {
namespace {

// Display and default file gamma, as the library's decoder uses them.
constexpr png_fixed_point kDisplayGamma = 220000;
// libpng's fixed point counts in hundred-thousandths: 220000 is 2.2 and 45455 is 0.45455, about
// 1/2.2. Their product is about 1, so a file without a gAMA chunk keeps its samples practically
// unchanged.
constexpr png_fixed_point kDefaultFileGamma = 45455;

struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
};

void readFromMemory(png_structp png, png_bytep target, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // at stays at or below size, so the subtraction cannot wrap. With size 100 and at 90, a
    // request for 10 bytes passes and one for 11 ends in png_error, which does not return: it
    // jumps to the setjmp in readSequential.
    if (count > reader->size - reader->at) png_error(png, "read past the end");
    std::memcpy(target, reader->data + reader->at, count);
    reader->at += count;
}

void silentWarning(png_structp, png_const_charp) {}

// Everything between setjmp and a long jump is plain data: rows is filled by
// the caller before libpng runs.
bool readSequential(png_structp png, png_infop info, MemoryReader* reader, png_bytepp rows) {
    // This must come before the libpng calls that can fail, because a later error returns here
    // with a non-zero value. The jump runs no destructors, so nothing in this function may own
    // memory.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, reader, readFromMemory);
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_fixed_point fileGamma = kDefaultFileGamma;
    png_get_gAMA_fixed(png, info, &fileGamma);
    png_set_gamma_fixed(png, kDisplayGamma, fileGamma);
    png_set_interlace_handling(png);
    png_set_bgr(png);
    // Pixels that got no alpha from the file or from tRNS receive an opaque fourth byte. The
    // condition is the exact opposite of having alpha, so the rows come out at 4 bytes per pixel
    // either way.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void writeToVector(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void flushNothing(png_structp) {}

}  // namespace

PngSize pngSize(const unsigned char* file, std::size_t size) {
    // Signature (8), IHDR length and type (8), then width and height.
    if (size < 24) return {};
    return {bigEndian32(file + 16), bigEndian32(file + 20)};
}

bool libpngSequential(const unsigned char* file, std::size_t size, unsigned char* output) {
    const PngSize dimensions = pngSize(file, size);
    std::vector<png_bytep> rows(dimensions.height);
    for (std::uint32_t y = 0; y < dimensions.height; ++y) rows[y] = output + std::size_t(y) * dimensions.width * 4;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, silentWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{file, size, 0};
    const bool ok = info != nullptr && readSequential(png, info, &reader, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

bool libpngSimplified(const unsigned char* file, std::size_t size, unsigned char* output) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file, size)) return false;
    // Set between the two calls: beginning the read fills in the file's own format, and finishing
    // it converts to the one found here. The row stride of 0 below means rows without padding.
    image.format = PNG_FORMAT_BGRA;
    const bool ok = png_image_finish_read(&image, nullptr, output, 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

#if defined(ZODRAW_BENCH_HAVE_SPNG)
bool spngDecode(const unsigned char* file, std::size_t size, unsigned char* output) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (ctx == nullptr) return false;
    std::size_t length = 0;
    // The steps stop at the first failure. The decoded size comes from the header and is passed on
    // as the room in output, so the caller must really provide that many bytes.
    bool ok = spng_set_png_buffer(ctx, file, size) == 0 && spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &length) == 0 &&
              spng_decode_image(ctx, output, length, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    spng_ctx_free(ctx);
    return ok;
}
#endif

std::vector<std::string> splitPngFiles(const std::string& pack) {
    std::vector<std::string> files;
    std::size_t at = 0;
    // at does not pass the end, so the subtraction cannot wrap. The bytes 05 01 00 00 announce 261
    // bytes; a record cut short ends the loop, and the files before it are still returned.
    while (pack.size() - at >= 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(pack.data() + at);
        const std::size_t length = std::size_t(p[0]) | (std::size_t(p[1]) << 8) | (std::size_t(p[2]) << 16) |
                                   (std::size_t(p[3]) << 24);
        at += 4;
        if (length > pack.size() - at) break;
        files.push_back(pack.substr(at, length));
        at += length;
    }
    return files;
}

const char* nameOf(PngKind kind) {
    switch (kind) {
        case PngKind::Rgba: return "rgba";
        case PngKind::Rgb: return "rgb";
        case PngKind::Palette: return "palette";
        case PngKind::InterlacedRgba: return "interlaced";
    }
    return "?";
}

std::vector<unsigned char> benchPng(PngKind kind, std::uint32_t side) {
    const bool palette = kind == PngKind::Palette;
    const int channels = kind == PngKind::Rgb ? 3 : palette ? 1 : 4;
    // The seed depends on side and kind alone, so a run repeats the same picture: side 64 with Rgb
    // gives 257. One draw per pixel serves its channels alike.
    std::mt19937 random(side * 4 + static_cast<unsigned>(kind));
    std::vector<unsigned char> samples(std::size_t(side) * side * channels);
    std::size_t i = 0;
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const unsigned noise = random() & 7;
            if (palette) {
                samples[i++] = static_cast<unsigned char>(((x / 16 + y / 16) * 5 + (noise & 1)) & 0xFF);
                continue;
            }
            for (int c = 0; c < channels; ++c)
                samples[i++] = static_cast<unsigned char>(((x * (c + 1) + y) / 8 + noise) & 0xFF);
        }
    }

    // The descriptions below are all valid; should libpng refuse one anyway,
    // its default error handling aborts the benchmark.
    std::vector<unsigned char> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, silentWarning);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, writeToVector, flushNothing);
    const int colorType = palette ? PNG_COLOR_TYPE_PALETTE : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(png, info, side, side, 8, colorType,
                 kind == PngKind::InterlacedRgba ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colors(256);
    std::vector<png_byte> alpha(256);
    if (palette) {
        for (int c = 0; c < 256; ++c) {
            colors[c] = png_color{static_cast<png_byte>(c * 7), static_cast<png_byte>(255 - c),
                                  static_cast<png_byte>(c * 13)};
            alpha[c] = static_cast<png_byte>(c % 4 == 0 ? 0 : 255);
        }
        png_set_PLTE(png, info, colors.data(), 256);
        png_set_tRNS(png, info, alpha.data(), 256, nullptr);
    }
    std::vector<png_bytep> rows(side);
    for (std::uint32_t y = 0; y < side; ++y) rows[y] = samples.data() + std::size_t(y) * side * channels;
    // libpng keeps these pointers without copying the pixels, so rows and samples must outlive
    // png_write_png.
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

}  // namespace zobench
