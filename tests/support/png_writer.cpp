/*
 * Turns image descriptions into PNG bytes in memory, predicts the pixels they decode to without
 * using libpng, reads files back through libpng, and edits the resulting files chunk by chunk.
 * Writing packs the samples into rows, hands row pointers to libpng and collects its output
 * through a callback. Reading serves the bytes through the mirror callback and reorders the
 * decoded rows to blue, green, red, alpha. A context struct owned by the calling function carries
 * the buffers and any error message across libpng's long jumps. The chunk editors locate their
 * targets by walking length fields from the end of the signature.
 */
#include "support/png_writer.h"

#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>

namespace pngfixture {

namespace {

// libpng's error return is a long jump: the functions that set the jump
// buffer keep every object with a destructor in their callers' frames.
struct LibpngContext {
    // Borrowed, like the output pointer: both buffers belong to the caller and must outlive the
    // libpng call.
    const Bytes* input = nullptr;  // reading
    std::size_t readOffset = 0;
    Bytes* output = nullptr;       // writing
    char message[256] = {};
};

// Must not return to libpng. The jump lands in the setjmp branch of writeWithLibpng or
// readWithLibpng, which frees the libpng structs and returns false.
void PNGCBAPI onError(png_structp png, png_const_charp message) {
    auto* context = static_cast<LibpngContext*>(png_get_error_ptr(png));
    // Copies at most 255 characters into the zeroed 256-byte array, so the last byte stays zero
    // and longer messages are cut, still terminated.
    std::strncpy(context->message, message ? message : "", sizeof context->message - 1);
    png_longjmp(png, 1);
}

void PNGCBAPI onWarning(png_structp, png_const_charp) {}

void PNGCBAPI onWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* context = static_cast<LibpngContext*>(png_get_io_ptr(png));
    context->output->insert(context->output->end(), data, data + length);
}

void PNGCBAPI onFlush(png_structp) {}

// libpng expects exactly the requested bytes or an error, so a short read jumps out. readOffset
// never passes the size, so the subtraction cannot wrap: with 100 bytes and offset 96, a request
// for 8 fails because 4 < 8.
void PNGCBAPI onRead(png_structp png, png_bytep data, png_size_t length) {
    auto* context = static_cast<LibpngContext*>(png_get_io_ptr(png));
    if (context->input->size() - context->readOffset < length) png_error(png, "read past the end");
    std::memcpy(data, context->input->data() + context->readOffset, length);
    context->readOffset += length;
}

constexpr png_uint_32 kLargestSide = 0x7fffffff;  // the format's own limit

void putUint32(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// Each of the three high bytes is widened before its shift; a plain byte would promote to int, and
// 0x80 << 24 does not fit there.
std::uint32_t getUint32(const unsigned char* at) {
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

// Rows as the file stores them: samples big-endian, depths below 8 packed
// from the most significant bit.
Bytes packRows(const PngImage& image, std::size_t rowBytes) {
    const std::size_t perRow = std::size_t(image.width) * channelCount(image.colorType);
    // The pointer arithmetic below relies on this count, so a mismatch throws before anything is
    // read.
    if (image.samples.size() != perRow * image.height) throw std::runtime_error("sample count does not fit the size");
    // The zero fill matters for depths below 8, where samples are OR-ed into bytes that already
    // hold their neighbours.
    Bytes rows(rowBytes * image.height, 0);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        unsigned char* row = rows.data() + y * rowBytes;
        const std::uint16_t* samples = image.samples.data() + y * perRow;
        for (std::size_t i = 0; i < perRow; ++i) {
            const std::uint16_t value = samples[i];
            if (image.bitDepth == 16) {
                row[2 * i] = static_cast<unsigned char>(value >> 8);
                row[2 * i + 1] = static_cast<unsigned char>(value);
            } else if (image.bitDepth == 8) {
                row[i] = static_cast<unsigned char>(value);
            } else {
                // At depth 2, sample 5 starts at bit 10: byte 1, shift 8 - 2 - 2 = 4, so it fills
                // bits 5 and 4. The value is not masked, so one beyond the depth would spill into
                // a neighbouring sample.
                const std::size_t bit = i * image.bitDepth;
                const int shift = 8 - image.bitDepth - int(bit % 8);
                row[bit / 8] = static_cast<unsigned char>(row[bit / 8] | value << shift);
            }
        }
    }
    return rows;
}

// Returns false on failure, with the reason in context.message if onError ran. The rows are not
// touched for a header-only image, so the pointer may then be null.
bool writeWithLibpng(const PngImage& image, png_bytepp rows, LibpngContext& context) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Returns 0 when set and 1 when onError jumps back. Neither png nor info changes between the
    // two, so both still hold valid values for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &context, onWrite, onFlush);
    // libpng's usual default limit is a million per side; raising it lets a header announce far
    // larger images.
    png_set_user_limits(png, kLargestSide, kLargestSide);
    if (image.compressionLevel >= 0) png_set_compression_level(png, image.compressionLevel);
    // libpng emits an IDAT chunk whenever this buffer fills, so a small size splits the image data
    // over many chunks.
    if (image.idatSize > 0) png_set_compression_buffer_size(png, image.idatSize);
    // Comes before the palette and transparency, because libpng checks a palette against the
    // colour type and depth set here.
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A plain array, since a jump out of the calls below would skip a vector's destructor. Entries
    // beyond PNG_MAX_PALETTE_LENGTH are dropped.
    png_color palette[PNG_MAX_PALETTE_LENGTH];
    const int paletteSize = int(image.palette.size() < PNG_MAX_PALETTE_LENGTH ? image.palette.size()
                                                                                : PNG_MAX_PALETTE_LENGTH);
    for (int i = 0; i < paletteSize; ++i)
        palette[i] = png_color{image.palette[i].red, image.palette[i].green, image.palette[i].blue};
    if (paletteSize > 0) png_set_PLTE(png, info, palette, paletteSize);
    if (!image.paletteAlpha.empty())
        png_set_tRNS(png, info, image.paletteAlpha.data(), int(image.paletteAlpha.size()), nullptr);
    // The first value goes into both red and gray, because libpng picks the fields by colour type:
    // gray for grey images, the other three for RGB.
    if (image.transparentColor) {
        png_color_16 color{};
        color.red = (*image.transparentColor)[0];
        color.green = (*image.transparentColor)[1];
        color.blue = (*image.transparentColor)[2];
        color.gray = (*image.transparentColor)[0];
        png_set_tRNS(png, info, nullptr, 0, &color);
    }
    if (image.gamma) png_set_gAMA_fixed(png, info, *image.gamma);
    if (image.srgbIntent) png_set_sRGB(png, info, *image.srgbIntent);
    // Writes the signature and the chunks that precede the image data, so all the settings above
    // must be in place by now.
    png_write_info(png, info);
    if (!image.headerOnly) {
        // Runs all Adam7 passes itself, so interlaced images need the same full rows as others.
        png_write_image(png, rows);
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return true;
}

// Holds pointers to vectors in decodeStraight's frame, so a long jump out of the reader skips no
// destructor.
struct StraightRead {
    Bytes* samples;                       // rows of 8-bit RGB or RGBA
    std::vector<png_bytep>* rowPointers;
    png_uint_32 width = 0, height = 0;
    std::size_t channels = 0;
};

// The order is fixed: read the header, choose conversions from it, update the info, size the
// buffers from the updated info, then read the pixels. On false the buffers may be partly filled
// and must be ignored.
bool readWithLibpng(LibpngContext& context, StraightRead& result) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &context, onRead);
    png_set_user_limits(png, kLargestSide, kLargestSide);
    png_set_chunk_malloc_max(png, 8000000);
    png_read_info(png, info);

    // Type and depth are fetched before png_read_update_info, after which the getters describe the
    // converted rows instead of the file.
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    // Palette types carry the colour bit too, so only grey and grey with alpha match; palettes
    // already become RGB above.
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    // Gammas are stored times 100000, and this default stays when the file gives none. Against the
    // display's 220000 the product is 0.45455 × 2.2 = 1.00001, close enough to 1 for libpng to
    // leave the samples alone.
    png_fixed_point fileGamma = 45455;
    if (png_get_gAMA_fixed(png, info, &fileGamma) && (fileGamma <= 0 || fileGamma > 2147483000)) fileGamma = 45455;
    png_set_gamma_fixed(png, 220000, fileGamma);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    // From here the getters report the converted layout; sizing the buffer earlier would use the
    // file's own row length.
    png_read_update_info(png, info);

    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    result.channels = png_get_channels(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // Rows follow one another without padding, which lets decodeStraight step through the samples
    // by pixel index alone.
    result.samples->assign(rowBytes * result.height, 0);
    result.rowPointers->resize(result.height);
    for (png_uint_32 y = 0; y < result.height; ++y) (*result.rowPointers)[y] = result.samples->data() + y * rowBytes;
    png_read_image(png, result.rowPointers->data());
    // Reads on through the end chunk, so a file cut off after its last pixel row still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

// Also the base of rgb and grey, which only replace the colour type. The sample count is not
// checked here but in packRows, when the image is written.
PngImage PngImage::rgba(std::uint32_t width, std::uint32_t height, std::vector<std::uint16_t> samples, int bitDepth) {
    PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = PNG_COLOR_TYPE_RGBA;
    image.bitDepth = bitDepth;
    image.samples = std::move(samples);
    return image;
}

PngImage PngImage::rgb(std::uint32_t width, std::uint32_t height, std::vector<std::uint16_t> samples, int bitDepth) {
    PngImage image = rgba(width, height, std::move(samples), bitDepth);
    image.colorType = PNG_COLOR_TYPE_RGB;
    return image;
}

PngImage PngImage::grey(std::uint32_t width, std::uint32_t height, std::vector<std::uint16_t> samples, int bitDepth) {
    PngImage image = rgba(width, height, std::move(samples), bitDepth);
    image.colorType = PNG_COLOR_TYPE_GRAY;
    return image;
}

// Palette images store one index per pixel, so they count as one channel, as does an unlisted
// type.
int channelCount(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGBA: return 4;
        default: return 1;  // grey, palette
    }
}

// A xorshift generator whose low bits become the samples. For a palette image they are indexes, so
// the palette needs 2^bitDepth entries.
std::vector<std::uint16_t> noiseSamples(std::uint32_t width, std::uint32_t height, int colorType, int bitDepth,
                                        std::uint32_t seed) {
    std::vector<std::uint16_t> samples(std::size_t(width) * height * channelCount(colorType));
    // Adding 1 lets seed 0 start from 1; a zero state would stay zero through every shift and XOR.
    std::uint32_t state = seed * 2654435761u + 1;
    const std::uint32_t mask = (1u << bitDepth) - 1;
    for (std::uint16_t& sample : samples) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        sample = static_cast<std::uint16_t>(state & mask);
    }
    return samples;
}

// The arithmetic wraps to a byte: entry 7 is red 270 - 256 = 14, green 248, blue 1158 - 1024 =
// 134. Green alone differs across the first 256 entries, which keeps them distinct.
std::vector<PaletteEntry> testPalette(std::size_t count) {
    std::vector<PaletteEntry> palette(count);
    for (std::size_t i = 0; i < count; ++i)
        palette[i] = PaletteEntry{std::uint8_t(i * 37 + 11), std::uint8_t(255 - i), std::uint8_t(i * 151 + 101)};
    return palette;
}

Bytes writePng(const PngImage& image) {
    // Rounds the row up to whole bytes: 5 grey pixels at depth 2 take 10 bits, and (10 + 7) / 8
    // gives 2 bytes.
    const std::size_t rowBytes = image.headerOnly ? 0
                                                  : (std::size_t(image.width) * channelCount(image.colorType) *
                                                         image.bitDepth + 7) / 8;
    Bytes rows = image.headerOnly ? Bytes() : packRows(image, rowBytes);
    std::vector<png_bytep> rowPointers(image.headerOnly ? 0 : image.height);
    for (std::size_t y = 0; y < rowPointers.size(); ++y) rowPointers[y] = rows.data() + y * rowBytes;

    // File and context live in this frame so that they survive a jump inside writeWithLibpng and
    // the message can still be read for the exception.
    Bytes file;
    LibpngContext context;
    context.output = &file;
    if (!writeWithLibpng(image, rowPointers.data(), context))
        throw std::runtime_error(std::string("libpng refused the image: ") + context.message);
    // Only a length and a type follow, which is enough for libpng's png_read_info, as it stops at
    // the first IDAT.
    if (image.headerOnly) {
        const unsigned char idatStart[8] = {0, 0, 0x10, 0, 'I', 'D', 'A', 'T'};  // 4096 bytes announced
        file.insert(file.end(), idatStart, idatStart + 8);
    }
    return file;
}

Bytes pngHeader(std::uint32_t width, std::uint32_t height, int colorType) {
    PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = colorType;
    image.headerOnly = true;
    // libpng refuses to write a palette image without a palette, so a small one is supplied.
    if (colorType == PNG_COLOR_TYPE_PALETTE) image.palette = testPalette(2);
    return writePng(image);
}

// Works from the description alone, as a check independent of libpng. The samples must cover every
// pixel; their count is not tested here.
Bytes expectedBgra(const PngImage& image) {
    const int channels = channelCount(image.colorType);
    // The division is exact, since 1, 3, 15 and 255 all divide 255: at depth 2, value 2 becomes
    // 510 / 3 = 170.
    const auto to8 = [&](std::uint16_t value) {
        if (image.bitDepth == 16) return std::uint8_t(value >> 8);
        return std::uint8_t(value * 255 / ((1u << image.bitDepth) - 1));
    };
    const std::size_t pixels = std::size_t(image.width) * image.height;
    Bytes bgra(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint16_t* s = image.samples.data() + i * channels;
        std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
        switch (image.colorType) {
            case PNG_COLOR_TYPE_PALETTE: {
                const PaletteEntry& entry = image.palette.at(s[0]);
                red = entry.red;
                green = entry.green;
                blue = entry.blue;
                // The alpha list may be shorter than the palette; entries past its end stay
                // opaque.
                if (s[0] < image.paletteAlpha.size()) alpha = image.paletteAlpha[s[0]];
                break;
            }
            case PNG_COLOR_TYPE_GRAY:
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                red = green = blue = to8(s[0]);
                // Transparency is matched on raw samples, before scaling: at 16 bits 0x1234 and
                // 0x1235 both become 0x12, yet only the exact match turns transparent.
                if (channels == 2) alpha = to8(s[1]);
                else if (image.transparentColor && s[0] == (*image.transparentColor)[0]) alpha = 0;
                break;
            default:
                red = to8(s[0]);
                green = to8(s[1]);
                blue = to8(s[2]);
                if (channels == 4) alpha = to8(s[3]);
                else if (image.transparentColor && s[0] == (*image.transparentColor)[0] &&
                         s[1] == (*image.transparentColor)[1] && s[2] == (*image.transparentColor)[2])
                    alpha = 0;
        }
        bgra[4 * i] = blue;
        bgra[4 * i + 1] = green;
        bgra[4 * i + 2] = red;
        bgra[4 * i + 3] = alpha;
    }
    return bgra;
}

std::optional<Bytes> decodeStraight(const Bytes& file) {
    Bytes samples;
    std::vector<png_bytep> rowPointers;
    StraightRead read{&samples, &rowPointers};
    LibpngContext context;
    context.input = &file;
    // Any libpng error gives an empty result; the message is dropped with the context.
    if (!readWithLibpng(context, read)) return std::nullopt;
    if (read.channels != 3 && read.channels != 4) return std::nullopt;
    const std::size_t pixels = std::size_t(read.width) * read.height;
    Bytes bgra(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const unsigned char* s = samples.data() + i * read.channels;
        bgra[4 * i] = s[2];
        bgra[4 * i + 1] = s[1];
        bgra[4 * i + 2] = s[0];
        bgra[4 * i + 3] = read.channels == 4 ? s[3] : 255;
    }
    return bgra;
}

// Starts past the 8-byte signature and steps by data length plus 12 for length, type and CRC. CRCs
// are not verified, so damaged chunks are found too.
std::optional<std::size_t> findChunk(const Bytes& file, const char* type, int index) {
    std::size_t offset = 8;
    // Needs 12 bytes at the offset, so the 8-byte IDAT stub that ends a header-only file is not
    // found.
    while (offset + 12 <= file.size()) {
        const std::uint32_t length = getUint32(&file[offset]);
        // The index drops only on a type match, because && skips the decrement otherwise. With
        // index 1 the first match lowers it to 0 and the second returns.
        if (std::memcmp(&file[offset + 4], type, 4) == 0 && index-- == 0) return offset;
        offset += std::size_t(length) + 12;
    }
    return std::nullopt;
}

std::uint32_t chunkDataLength(const Bytes& file, std::size_t chunkOffset) { return getUint32(&file.at(chunkOffset)); }

// Asks for index 0, 1, 2 and so on until one is missing, so each lookup walks the file again from
// the start.
std::size_t chunkCount(const Bytes& file, const char* type) {
    std::size_t count = 0;
    while (findChunk(file, type, int(count))) ++count;
    return count;
}

Bytes makeChunk(const char* type, const Bytes& data) {
    Bytes chunk(12 + data.size());
    putUint32(chunk.data(), std::uint32_t(data.size()));
    std::memcpy(&chunk[4], type, 4);
    if (!data.empty()) std::memcpy(&chunk[8], data.data(), data.size());
    // The CRC covers the type and the data but not the length; the inner call supplies zlib's
    // starting value.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), &chunk[4], uInt(4 + data.size()));
    putUint32(&chunk[8 + data.size()], std::uint32_t(crc));
    return chunk;
}

// The offset is that of a length field, so the bytes land between two chunks. Offsets found
// earlier at or after that point become stale.
void insertChunkBefore(Bytes& file, const char* beforeType, const Bytes& chunk) {
    const std::optional<std::size_t> at = findChunk(file, beforeType);
    if (!at) throw std::runtime_error(std::string("no chunk ") + beforeType);
    file.insert(file.begin() + std::ptrdiff_t(*at), chunk.begin(), chunk.end());
}

Bytes takeChunk(Bytes& file, const char* type, int index) {
    const std::optional<std::size_t> at = findChunk(file, type, index);
    if (!at) throw std::runtime_error(std::string("no chunk ") + type);
    const auto begin = file.begin() + std::ptrdiff_t(*at);
    const auto end = begin + std::ptrdiff_t(chunkDataLength(file, *at) + 12);
    // Copied out before the erase, which invalidates both iterators. The result can go straight to
    // insertChunkBefore to move a chunk.
    Bytes chunk(begin, end);
    file.erase(begin, end);
    return chunk;
}

void corruptCrc(Bytes& file, const char* type, int index) {
    const std::optional<std::size_t> at = findChunk(file, type, index);
    if (!at) throw std::runtime_error(std::string("no chunk ") + type);
    // Skips the length, type and data to reach the first CRC byte. Only its lowest bit changes, so
    // a second call restores it.
    file.at(*at + 8 + chunkDataLength(file, *at)) ^= 1;
}

// A count beyond the size yields a full copy.
Bytes truncated(const Bytes& file, std::size_t count) {
    return Bytes(file.begin(), file.begin() + std::ptrdiff_t(count < file.size() ? count : file.size()));
}

}  // namespace pngfixture
