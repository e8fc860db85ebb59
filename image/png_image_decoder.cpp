#include "image/png_image_decoder.h"

#include <png.h>

#include <cstring>

#include "platform/cpu_features.h"
#include "platform/limits.h"

// libpng reports errors by a long jump back to processSource. Nothing that
// runs between the jump buffer and libpng's error call (our callbacks
// included) may hold an object with a destructor, and no local of
// processSource is changed after the jump buffer is set.

namespace {

// The format's own largest side, set on every read structure with the chunk
// limits: larger sides must reach the header check and get
// kImageStatusTooLarge rather than a plain libpng error.
constexpr png_uint_32 kPngMaxSide = 0x7fffffff;

// Gammas in libpng's fixed point (100,000 is 1.0).
constexpr png_fixed_point kDisplayGamma = 220000;      // 2.2
constexpr png_fixed_point kDefaultFileGamma = 45455;   // 1 / 2.2, for files without one
constexpr png_fixed_point kMaxFileGamma = 2147483000;  // 21,474.83: fixed point's limit

constexpr std::size_t kBytesPerPixel = 4;

// Older libpng releases warn about this, although the file is unusable.
constexpr char kMissingPaletteWarning[] = "Missing PLTE before tRNS";

// The warnings with which libpng reads past a failed compressed stream
// (benign errors only warn): before the last row, and after it.
constexpr char kStreamFailedWarning[] = "ADLER32 checksum mismatch";
constexpr char kStreamFailedAfterLastRowWarning[] = "Truncated compressed data in IDAT";

}  // namespace

bool isFatalPngWarning(const char* message) {
    return message && std::strncmp(message, kMissingPaletteWarning, sizeof kMissingPaletteWarning - 1) == 0;
}

struct PngCallbacks {
    static PNGImageDecoder* decoderOf(png_structp png) {
        return static_cast<PNGImageDecoder*>(png_get_progressive_ptr(png));
    }

    static void PNGCBAPI error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

    static void PNGCBAPI warning(png_structp png, png_const_charp message) {
        if (isFatalPngWarning(message)) png_error(png, message);
        if (message != nullptr &&
            (std::strstr(message, kStreamFailedWarning) || std::strstr(message, kStreamFailedAfterLastRowWarning)))
            decoderOf(png)->streamDamaged = true;
    }

    static void PNGCBAPI header(png_structp png, png_infop) { decoderOf(png)->readHeader(); }

    static void PNGCBAPI row(png_structp png, png_bytep row, png_uint_32 rowNumber, int pass) {
        decoderOf(png)->readRow(row, rowNumber, pass);
    }

    static void PNGCBAPI end(png_structp png, png_infop) { decoderOf(png)->imageEnded = true; }
};

PNGImageDecoder::~PNGImageDecoder() {
    if (pngState.read) png_destroy_read_struct(&pngState.read, pngState.info ? &pngState.info : nullptr, nullptr);
}

bool PNGImageDecoder::setSize(std::uint32_t newWidth, std::uint32_t newHeight) {
    return ImageDecoder::setSize(newWidth, newHeight);
}

bool PNGImageDecoder::fail() {
    if (!inHeader) failed = true;
    return false;
}

void PNGImageDecoder::decode(unsigned char* newOutput) {
    output = newOutput;
    imageEnded = false;
    if (failed) return;
    if (!pngState.read && !createPngState()) {
        fail();
        return;
    }
    if (!processSource()) {
        fail();
        return;
    }
    // The source is the whole file: an image that did not end is cut short.
    if (!imageEnded) fail();
}

bool PNGImageDecoder::createPngState() {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, PngCallbacks::error, PngCallbacks::warning);
    if (!png) return false;
    pngState.read = png;
    pngState.info = png_create_info_struct(png);
    if (!pngState.info) return false;
    png_set_user_limits(png, kPngMaxSide, kPngMaxSide);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_set_chunk_cache_max(png, kMaxPngChunkCount);
#ifdef PNG_BENIGN_ERRORS_SUPPORTED
    png_set_benign_errors(png, 1);  // damage libpng can read past only warns
#endif
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_IGNORE_ADLER32)
    if (ignoreCheckValue) png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_progressive_read_fn(png, this, PngCallbacks::header, PngCallbacks::row, PngCallbacks::end);
    return true;
}

bool PNGImageDecoder::processSource() {
    png_structp const png = pngState.read;
    png_infop const info = pngState.info;
    if (setjmp(png_jmpbuf(png))) return false;
    while (bytesConsumed < source.count() && !imageEnded) {
        const std::size_t remaining = source.count() - bytesConsumed;
        png_process_data(png, info, source.data() + bytesConsumed, remaining);
        bytesConsumed += remaining;
    }
    return true;
}

void PNGImageDecoder::readHeader() {
    png_structp const png = pngState.read;
    png_infop const info = pngState.info;
    const png_uint_32 fileWidth = png_get_image_width(png, info);
    const png_uint_32 fileHeight = png_get_image_height(png, info);
    if (fileWidth > kMaxImageSide || fileHeight > kMaxImageSide) {
        status = kImageStatusTooLarge;
        png_error(png, "image too large");
    }
    if (std::int64_t(fileWidth) != expectedWidth || std::int64_t(fileHeight) != expectedHeight) {
        status = kImageStatusSizeMismatch;
        png_error(png, "unexpected image size");
    }
    inHeader = true;
    const bool accepted = setSize(fileWidth, fileHeight);
    inHeader = false;
    if (!accepted) png_error(png, "too many pixels");

    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    png_fixed_point fileGamma = kDefaultFileGamma;
    if (png_get_gAMA_fixed(png, info, &fileGamma) && (fileGamma <= 0 || fileGamma > kMaxFileGamma)) {
        fileGamma = kDefaultFileGamma;
        png_set_gAMA_fixed(png, info, kDefaultFileGamma);
    }
    png_set_gamma_fixed(png, kDisplayGamma, fileGamma);

    // Interlaced rows come as the rows of each pass's sub-image, which
    // readRow places; libpng's own interlace handling would first spread
    // each of them over the whole width.
    interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;

    std::size_t channels = kBytesPerPixel;  // of libpng's rows, 8 bits each
    if (colorType == PNG_COLOR_TYPE_PALETTE && fileGamma == kDefaultFileGamma) {
        // A palette image whose gamma needs no correction (the display's 2.2
        // against the file's 1/2.2) keeps its indexes, unpacked to a byte
        // each, and readRow looks the colours up: the same bytes libpng's
        // expansion, swap and filler would give, in one step. libpng expands
        // like this: entries the palette does not have are black, those tRNS
        // does not cover opaque.
        rowLayout = PngRowLayout::Indexes;
        channels = 1;
        png_colorp palette = nullptr;
        int paletteSize = 0;
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_color_16p transparentColor = nullptr;
        png_get_PLTE(png, info, &palette, &paletteSize);
        if (hasTransparency) png_get_tRNS(png, info, &alphas, &alphaCount, &transparentColor);
        for (int i = 0; i < 256; ++i) {
            const bool inPalette = palette != nullptr && i < paletteSize;
            paletteColors[i][0] = inPalette ? palette[i].blue : 0;
            paletteColors[i][1] = inPalette ? palette[i].green : 0;
            paletteColors[i][2] = inPalette ? palette[i].red : 0;
            paletteColors[i][3] = alphas != nullptr && i < alphaCount ? alphas[i] : 0xff;
        }
        if (bitDepth < 8) png_set_packing(png);
    } else {
        // Every other image becomes 8-bit RGB or RGBA samples.
        if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (hasTransparency) png_set_tRNS_to_alpha(png);
        if (bitDepth == 16) png_set_strip_16(png);
        if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);

        // Grey rows become blue, green, red, alpha in libpng (red equals
        // blue, so no swap is needed; 255 where the image has no alpha);
        // colour rows are reordered by readRow as it copies them, which is
        // faster than libpng's swap and filler steps and gives the same
        // bytes, as those run after every transformation above and only
        // move or add bytes.
        if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
            if (!hasAlpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
            rowLayout = PngRowLayout::Bgra;
        } else {
            rowLayout = hasAlpha ? PngRowLayout::Rgba : PngRowLayout::Rgb;
            channels = hasAlpha ? 4 : 3;
        }
    }

    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != channels ||
        png_get_rowbytes(png, info) != std::size_t(fileWidth) * channels)
        png_error(png, "unexpected row layout");
}

namespace {

// The row converters: count pixels from a libpng row to the output, every
// stride bytes. Each is a plain loop over whole pixels, which compilers
// vectorise for the contiguous case (stride 4, known at compile time).

template <std::size_t Stride>
void copyBgra(const unsigned char* row, unsigned char* out, std::uint32_t count, std::size_t stride) {
    const std::size_t step = Stride != 0 ? Stride : stride;
    for (std::uint32_t i = 0; i < count; ++i, out += step) std::memcpy(out, row + std::size_t(i) * 4, 4);
}

// Pixels as 32-bit words, the first byte lowest, where that is the machine's
// order: red and blue then trade places with a few word operations, which
// compilers vectorise, rather than four byte moves.
constexpr bool kLittleEndian = ZODRAW_LITTLE_ENDIAN != 0;

inline std::uint32_t swapRedBlue(std::uint32_t pixel) {
    return (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
}

// Red and blue trade places; green and alpha stay.
template <std::size_t Stride>
void swapRgba(const unsigned char* row, unsigned char* out, std::uint32_t count, std::size_t stride) {
    const std::size_t step = Stride != 0 ? Stride : stride;
    for (std::uint32_t i = 0; i < count; ++i, out += step) {
        const unsigned char* pixel = row + std::size_t(i) * 4;
        if (kLittleEndian) {
            std::uint32_t word;
            std::memcpy(&word, pixel, 4);
            word = swapRedBlue(word);
            std::memcpy(out, &word, 4);
        } else {
            out[0] = pixel[2];
            out[1] = pixel[1];
            out[2] = pixel[0];
            out[3] = pixel[3];
        }
    }
}

#if ZODRAW_HAVE_SSSE3_PATHS
// expandRgb four pixels at a time, for contiguous output: one byte shuffle
// turns twelve bytes of red, green, blue into sixteen of blue, green, red
// and a zero, which the alpha fills. Returns how many pixels it converted;
// its 16-byte loads stop before they would pass the row's end.
ZODRAW_TARGET_SSSE3 std::uint32_t expandRgbSsse3(const unsigned char* row, unsigned char* out, std::uint32_t count) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    std::uint32_t i = 0;
    for (; std::size_t(i) * 3 + 16 <= std::size_t(count) * 3; i += 4) {
        const __m128i rgb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + std::size_t(i) * 3));
        const __m128i bgra = _mm_or_si128(_mm_shuffle_epi8(rgb, order), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + std::size_t(i) * 4), bgra);
    }
    return i;
}
#endif

// Red and blue trade places; alpha 255 follows. A word is read per pixel
// but the last, whose fourth byte would lie past the row.
template <std::size_t Stride>
void expandRgb(const unsigned char* row, unsigned char* out, std::uint32_t count, std::size_t stride) {
    const std::size_t step = Stride != 0 ? Stride : stride;
    std::uint32_t i = 0;
#if ZODRAW_HAVE_SSSE3_PATHS
    static const bool kSsse3 = cpuHasSsse3();
    if (Stride == 4 && kSsse3) {
        i = expandRgbSsse3(row, out, count);
        out += std::size_t(i) * step;
    }
#endif
    if (kLittleEndian) {
        for (; i + 1 < count; ++i, out += step) {
            std::uint32_t word;
            std::memcpy(&word, row + std::size_t(i) * 3, 4);
            word = swapRedBlue(word) | 0xFF000000u;
            std::memcpy(out, &word, 4);
        }
    }
    for (; i < count; ++i, out += step) {
        const unsigned char* pixel = row + std::size_t(i) * 3;
        out[0] = pixel[2];
        out[1] = pixel[1];
        out[2] = pixel[0];
        out[3] = 0xff;
    }
}

template <std::size_t Stride>
void lookUpIndexes(const unsigned char* row, unsigned char* out, std::uint32_t count, std::size_t stride,
                   const unsigned char (*colors)[4]) {
    const std::size_t step = Stride != 0 ? Stride : stride;
    for (std::uint32_t i = 0; i < count; ++i, out += step) std::memcpy(out, colors[row[i]], 4);
}

template <std::size_t Stride>
void convertRow(PngRowLayout layout, const unsigned char* row, unsigned char* out, std::uint32_t count, std::size_t stride,
                const unsigned char (*colors)[4]) {
    switch (layout) {
        case PngRowLayout::Bgra: copyBgra<Stride>(row, out, count, stride); break;
        case PngRowLayout::Rgba: swapRgba<Stride>(row, out, count, stride); break;
        case PngRowLayout::Rgb: expandRgb<Stride>(row, out, count, stride); break;
        case PngRowLayout::Indexes: lookUpIndexes<Stride>(row, out, count, stride, colors); break;
    }
}

}  // namespace

void PNGImageDecoder::readRow(const unsigned char* row, std::uint32_t rowNumber, int pass) {
    if (!row) return;
    // Where the row's pixels go: a whole image row, or every step-th pixel
    // of one from the pass's first column.
    std::uint32_t y = rowNumber, x = 0, step = 1, count = width;
    if (interlaced) {
        y = PNG_ROW_FROM_PASS_ROW(rowNumber, pass);
        x = PNG_PASS_START_COL(pass);
        step = PNG_PASS_COL_OFFSET(pass);
        count = PNG_PASS_COLS(width, pass);
    }
    if (y >= height) return;
    pixelsFromData += count;
    unsigned char* const target = output + (std::size_t(y) * width + x) * kBytesPerPixel;
    if (step == 1)
        convertRow<kBytesPerPixel>(rowLayout, row, target, count, kBytesPerPixel, paletteColors);
    else
        convertRow<0>(rowLayout, row, target, count, std::size_t(step) * kBytesPerPixel, paletteColors);
}
