/*
 * Writes PNG files in memory, decodes them and compares the pixels byte for byte with values
 * computed from the samples or with libpng's own rows. The helper decode fills the buffer with a
 * marker byte first, so the tests can tell written pixels from those the decoder left alone and
 * can notice writes past the end. The first tests cover formats, gamma and interlacing; the later
 * ones cover wrong or huge sizes, cut-off and damaged files, and sources that get no decoder. An
 * image is a failure in two separate ways, a status and a failed flag, and the tests check both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/image_decoder.h"
#include "image/png_image_decoder.h"
#include "support/png_writer.h"

using namespace pngfixture;

namespace {

// Tests that count untouched pixels use opaque images: alpha 255 differs from this value, so a
// decoded pixel can never pass for an untouched one.
constexpr unsigned char kUntouched = 0x5a;  // every byte of a buffer before decoding
constexpr std::size_t kGuardBytes = 64;     // after the buffer; must stay untouched

// The starting values describe a source that got no decoder. A cut-off or damaged file leaves the
// status ok and sets only the failed flag, so a test has to look at both.
struct Decoded {
    bool created = false;
    std::int32_t status = -1;
    bool failed = false;
    bool sizeKnown = false;
    Bytes pixels;  // the whole buffer after decoding
};

// Decodes `file` into a buffer of `bufferPixels` pixels (by default the
// expected size) filled with kUntouched, and checks the guard bytes after it.
// A smaller buffer is given only where nothing may be written: a decoder
// that wrote anything would change the guard bytes or trip the sanitizer.
Decoded decode(const Bytes& file, std::int32_t expectedWidth, std::int32_t expectedHeight,
               std::optional<std::size_t> bufferPixels = std::nullopt) {
    // The width is widened before the multiplication, so the product is not computed in 32 bits.
    const std::size_t pixels = bufferPixels ? *bufferPixels : std::size_t(expectedWidth) * expectedHeight;
    // Four bytes for each pixel, then the guard bytes, all with the marker value.
    Bytes buffer(pixels * 4 + kGuardBytes, kUntouched);
    Decoded result;
    // Null means that the source was not accepted. The buffer then keeps its marker bytes and the
    // result its starting values.
    std::unique_ptr<ImageDecoder> decoder = createImageDecoder(ImageSource(file), expectedWidth, expectedHeight);
    if (decoder) {
        result.created = true;
        decoder->decode(buffer.data());
        result.status = decoder->status;
        result.failed = decoder->hasFailed();
        result.sizeKnown = decoder->isSizeKnown();
    }
    std::size_t changedGuards = 0;
    // Adds up the changed guard bytes and checks the sum once, so that one overrun gives one
    // message and not up to 64.
    for (std::size_t i = pixels * 4; i < buffer.size(); ++i) changedGuards += buffer[i] != kUntouched;
    EXPECT_EQ(changedGuards, 0u) << "written past the buffer";
    // The guards are cut off so that the pixels can be compared directly with an expected image of
    // the same size.
    buffer.resize(pixels * 4);
    result.pixels = std::move(buffer);
    return result;
}

// For files whose size is announced correctly: the image supplies the expected width and height.
Decoded decode(const Bytes& file, const PngImage& image) {
    return decode(file, std::int32_t(image.width), std::int32_t(image.height));
}

bool untouched(const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] != kUntouched) return false;
    return true;
}

bool allUntouched(const Bytes& bytes) { return untouched(bytes.data(), bytes.size()); }

// Index of the first differing byte, or -1; a readable failure for big buffers.
std::ptrdiff_t firstDifference(const Bytes& actual, const Bytes& expected) {
    // With different sizes the result is the shorter length, even if an earlier byte differs as
    // well. It is never -1, so a missing or extra row cannot pass as equal.
    if (actual.size() != expected.size()) return std::ptrdiff_t(std::min(actual.size(), expected.size()));
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i]) return std::ptrdiff_t(i);
    return -1;
}

// Number of leading rows equal to `expected`; every later row must be
// untouched (checked here), as a decoder that stopped early leaves it.
std::uint32_t decodedRowPrefix(const Bytes& pixels, const Bytes& expected, std::uint32_t width, std::uint32_t height) {
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::uint32_t rows = 0;
    // Stops at the first row that differs in any byte. The height is tested first, so no iterator
    // is formed past the last row.
    while (rows < height && std::equal(pixels.begin() + std::ptrdiff_t(rows * rowBytes),
                                       pixels.begin() + std::ptrdiff_t((rows + 1) * rowBytes),
                                       expected.begin() + std::ptrdiff_t(rows * rowBytes)))
        ++rows;
    // The first row that does not match must be wholly untouched too, so a row written in part is
    // reported here and does not merely shorten the count.
    for (std::uint32_t y = rows; y < height; ++y)
        EXPECT_TRUE(untouched(pixels.data() + y * rowBytes, rowBytes)) << "row " << y << " is neither decoded nor untouched";
    return rows;
}

// One combination of PNG colour type and bit depth. Transparency applies only to types without an
// alpha channel, since PNG allows no tRNS chunk for the others.
struct Format {
    const char* name;
    int colorType;
    int bitDepth;
    bool transparency;  // a tRNS chunk
};

// Covers each depth that PNG permits for each colour type: grey from 1 to 16 bits, palettes up to
// 8, and the rest with 8 or 16. Transparency is added to a selection of them.
const Format kFormats[] = {
    {"grey1", PNG_COLOR_TYPE_GRAY, 1, false},          {"grey2", PNG_COLOR_TYPE_GRAY, 2, false},
    {"grey4", PNG_COLOR_TYPE_GRAY, 4, false},          {"grey8", PNG_COLOR_TYPE_GRAY, 8, false},
    {"grey16", PNG_COLOR_TYPE_GRAY, 16, false},        {"grey2_tRNS", PNG_COLOR_TYPE_GRAY, 2, true},
    {"grey8_tRNS", PNG_COLOR_TYPE_GRAY, 8, true},      {"grey16_tRNS", PNG_COLOR_TYPE_GRAY, 16, true},
    {"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false}, {"greyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, false},            {"rgb16", PNG_COLOR_TYPE_RGB, 16, false},
    {"rgb8_tRNS", PNG_COLOR_TYPE_RGB, 8, true},        {"rgb16_tRNS", PNG_COLOR_TYPE_RGB, 16, true},
    {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false},          {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false},
    {"palette1", PNG_COLOR_TYPE_PALETTE, 1, false},    {"palette2", PNG_COLOR_TYPE_PALETTE, 2, false},
    {"palette4", PNG_COLOR_TYPE_PALETTE, 4, false},    {"palette8", PNG_COLOR_TYPE_PALETTE, 8, false},
    {"palette1_tRNS", PNG_COLOR_TYPE_PALETTE, 1, true}, {"palette4_tRNS", PNG_COLOR_TYPE_PALETTE, 4, true},
    {"palette8_tRNS", PNG_COLOR_TYPE_PALETTE, 8, true},
};

const Format kRgb8{"rgb8", PNG_COLOR_TYPE_RGB, 8, false};
const Format kRgba8{"rgba8", PNG_COLOR_TYPE_RGBA, 8, false};

// A noisy image of the format; a transparent colour, where there is one, is
// that of the first pixel, so some pixels are transparent.
PngImage makeImage(const Format& format, std::uint32_t width, std::uint32_t height, bool interlaced = false,
                   std::uint32_t seed = 7) {
    PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = format.colorType;
    image.bitDepth = format.bitDepth;
    image.interlaced = interlaced;
    // Interlacing is not passed to the sample generator, so a plain and an interlaced image made
    // with the same seed hold the same pixels and can be compared with each other.
    image.samples = noiseSamples(width, height, format.colorType, format.bitDepth, seed);
    if (format.colorType == PNG_COLOR_TYPE_PALETTE) {
        // One colour for each index the depth can hold, such as 16 for 4 bits, so no noise sample
        // points beyond the palette.
        image.palette = testPalette(std::size_t(1) << format.bitDepth);
        if (format.transparency) {
            // One entry short of the palette: the last colour stays opaque.
            image.paletteAlpha.resize(image.palette.size() - 1);
            // The cast wraps at 256, which spreads the alphas: entries 0 to 3 get 3, 100, 197 and
            // 38.
            for (std::size_t i = 0; i < image.paletteAlpha.size(); ++i) image.paletteAlpha[i] = std::uint8_t(i * 97 + 3);
        }
    } else if (format.transparency) {
        // The colour is given in the image's own sample range. Grey uses just the first value; RGB
        // needs the first three samples, which together are the first pixel.
        const auto& s = image.samples;
        image.transparentColor = format.colorType == PNG_COLOR_TYPE_GRAY
                                     ? std::array<std::uint16_t, 3>{s[0], 0, 0}
                                     : std::array<std::uint16_t, 3>{s[0], s[1], s[2]};
    }
    return image;
}

}  // namespace

// Fixed bytes for one image of each kind, which also pin down expectedBgra.
TEST(PngDecoder, WritesBlueGreenRedAlpha) {
    PngImage palette;
    palette.width = 3;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Two alphas for three colours: the third colour has no entry and must come out opaque.
    palette.paletteAlpha = {0, 128};
    palette.samples = {0, 1, 2};
    // Made with two grey samples for one pixel; changing the type turns the second sample into its
    // alpha.
    PngImage greyAlpha = PngImage::grey(1, 1, {7, 99});
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    // Only the pixel equal to 6 becomes transparent, and it keeps its grey value: 6, 6, 6, 0.
    PngImage greyTransparent = PngImage::grey(2, 1, {5, 6});
    greyTransparent.transparentColor = std::array<std::uint16_t, 3>{6, 0, 0};

    // Low depths are stretched to the full range: a 2-bit 1 becomes 1 × 255 / 3 = 85, and a 4-bit
    // 14 becomes 14 × 17 = 238. Of 16-bit samples the high byte is kept, so 0x1234 becomes 0x12.
    struct Case {
        const char* name;
        PngImage image;
        Bytes expected;
    } cases[] = {
        {"rgba8", PngImage::rgba(2, 1, {10, 20, 30, 40, 50, 60, 70, 80}), {30, 20, 10, 40, 70, 60, 50, 80}},
        {"rgb8 gets alpha 255", PngImage::rgb(2, 1, {1, 2, 3, 4, 5, 6}), {3, 2, 1, 255, 6, 5, 4, 255}},
        {"rgba16 high bytes", PngImage::rgba(1, 1, {0x1234, 0x5678, 0x9abc, 0xdef0}, 16), {0x9a, 0x56, 0x12, 0xde}},
        {"palette with tRNS", palette, {3, 2, 1, 0, 6, 5, 4, 128, 9, 8, 7, 255}},
        {"grey1", PngImage::grey(3, 1, {1, 0, 1}, 1), {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey2", PngImage::grey(4, 1, {0, 1, 2, 3}, 2),
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        {"grey4", PngImage::grey(2, 1, {1, 14}, 4), {17, 17, 17, 255, 238, 238, 238, 255}},
        {"grey alpha", greyAlpha, {7, 7, 7, 99}},
        {"grey tRNS", greyTransparent, {5, 5, 5, 255, 6, 6, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper is checked against the fixed bytes before the decoder is, because later tests
        // take their expected pixels from it.
        EXPECT_EQ(expectedBgra(c.image), c.expected);
        const Decoded result = decode(writePng(c.image), c.image);
        EXPECT_EQ(result.status, kImageStatusOk);
        EXPECT_FALSE(result.failed);
        EXPECT_EQ(result.pixels, c.expected);
    }
}

// Every colour type and depth, plain and interlaced.
TEST(PngDecoder, DecodesEveryFormat) {
    for (const Format& format : kFormats) {
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::string(format.name) + (interlaced ? " interlaced" : ""));
            // The width is no multiple of 8, so rows of low depth end inside a byte: 37 one-bit
            // pixels fill four bytes and five bits of a fifth. Neither side fills the last
            // interlace block.
            const PngImage image = makeImage(format, 37, 23, interlaced);
            const Decoded result = decode(writePng(image), image);
            EXPECT_EQ(result.status, kImageStatusOk);
            EXPECT_FALSE(result.failed);
            EXPECT_EQ(firstDifference(result.pixels, expectedBgra(image)), -1);
        }
    }
}

// Letting libpng order the bytes must give exactly what copying each pixel
// of its RGB(A) rows gives, with and without gamma correction.
TEST(PngDecoder, MatchesPerPixelCopyOfLibpngRows) {
    // An empty value means that the chunk is not written. gAMA holds the gamma times 100,000, so
    // 45455 is about 1 / 2.2 and 100000 is linear.
    struct Gamma {
        const char* name;
        std::optional<png_fixed_point> gAMA;
        std::optional<int> srgb;
    } gammas[] = {{"no gamma", {}, {}},           {"gAMA 45455", 45455, {}}, {"gAMA 100000", 100000, {}},
                  {"gAMA 50000", 50000, {}},      {"gAMA 250000", 250000, {}},
                  {"sRGB", {}, PNG_sRGB_INTENT_PERCEPTUAL}};
    for (const Format& format : kFormats) {
        for (const Gamma& gamma : gammas) {
            for (bool interlaced : {false, true}) {
                SCOPED_TRACE(std::string(format.name) + ", " + gamma.name + (interlaced ? ", interlaced" : ""));
                PngImage image = makeImage(format, 19, 11, interlaced, 3);
                image.gamma = gamma.gAMA;
                image.srgbIntent = gamma.srgb;
                const Bytes file = writePng(image);
                const std::optional<Bytes> straight = decodeStraight(file);
                // The reference comes from libpng itself. Without it there is nothing to compare
                // with, so the test ends here instead of reading an empty value.
                ASSERT_TRUE(straight);
                const Decoded result = decode(file, image);
                EXPECT_EQ(result.status, kImageStatusOk);
                EXPECT_EQ(firstDifference(result.pixels, *straight), -1);
            }
        }
    }
}

// Palette images are expanded through a colour table of the decoder's own;
// it must give libpng's bytes also where the palette and tRNS are shorter
// than the indexes used (black and opaque beyond their ends), at every
// depth, plain and interlaced, and with a gamma that libpng corrects.
TEST(PngDecoder, PaletteLookupMatchesLibpngExpansion) {
    // With 2 bits the indexes are 0 to 3: index 0 has its own alpha, 1 and 2 are opaque colours,
    // and 3 lies beyond the palette and must become opaque black.
    struct Depth {
        int bits;
        std::size_t colours;  // PLTE entries kept, fewer than the indexes
        std::size_t alphas;   // tRNS entries, fewer still
    } depths[] = {{1, 1, 1}, {2, 3, 1}, {4, 9, 5}, {8, 100, 40}};
    for (const Depth& depth : depths) {
        for (bool interlaced : {false, true}) {
            for (std::optional<png_fixed_point> gamma : {std::optional<png_fixed_point>{}, std::optional<png_fixed_point>{100000}}) {
                SCOPED_TRACE(std::to_string(depth.bits) + " bits" + (interlaced ? ", interlaced" : "") +
                             (gamma ? ", gAMA 100000" : ""));
                const std::size_t indexes = std::size_t(1) << depth.bits;
                PngImage image;
                image.width = 29;
                image.height = 13;
                image.colorType = PNG_COLOR_TYPE_PALETTE;
                image.bitDepth = depth.bits;
                image.interlaced = interlaced;
                image.gamma = gamma;
                // The file is first written with a full palette, which is then taken out and
                // replaced by the shorter chunks below; the pixel data keeps its indexes.
                image.palette = testPalette(indexes);
                // The pattern reaches indexes past the kept colours at each depth. With 4 bits,
                // pixel 6 gets (42 + 1) % 16 = 11, beyond the 9 colours kept.
                for (std::uint32_t i = 0; i < image.width * image.height; ++i)
                    image.samples.push_back(std::uint16_t((i * 7 + i / 5) % indexes));
                Bytes file = writePng(image);
                takeChunk(file, "PLTE");
                Bytes colours, alphas;
                for (std::size_t i = 0; i < depth.colours; ++i) {
                    colours.push_back(image.palette[i].red);
                    colours.push_back(image.palette[i].green);
                    colours.push_back(image.palette[i].blue);
                }
                // The first alpha is 7 and pixel 0 uses index 0, so a translucent pixel occurs at
                // each depth.
                for (std::size_t i = 0; i < depth.alphas; ++i) alphas.push_back(std::uint8_t(i * 53 + 7));
                // The order of the two insertions matters: each chunk lands directly before the
                // image data, so tRNS follows PLTE, as PNG requires.
                insertChunkBefore(file, "IDAT", makeChunk("PLTE", colours));
                insertChunkBefore(file, "IDAT", makeChunk("tRNS", alphas));

                const std::optional<Bytes> straight = decodeStraight(file);
                ASSERT_TRUE(straight);
                const Decoded result = decode(file, image);
                EXPECT_EQ(result.status, kImageStatusOk);
                EXPECT_EQ(firstDifference(result.pixels, *straight), -1);
                // Both black opaque pixels (beyond the palette) and
                // translucent ones (within tRNS) occur.
                bool beyondPalette = false, translucent = false;
                // Looks at libpng's output and not at the decoder's, to make sure that the
                // comparison above really covered both cases.
                for (std::size_t p = 0; p + 3 < straight->size(); p += 4) {
                    beyondPalette = beyondPalette || ((*straight)[p + 3] == 0xff && (*straight)[p] == 0 &&
                                                      (*straight)[p + 1] == 0 && (*straight)[p + 2] == 0);
                    translucent = translucent || (*straight)[p + 3] != 0xff;
                }
                EXPECT_TRUE(beyondPalette);
                EXPECT_TRUE(translucent);
            }
        }
    }
}

TEST(PngDecoder, CorrectsGammaOnlyWhereTheFileAsksForIt) {
    // A file gamma of 45455 and sRGB both suit a display gamma of 2.2, so they must leave the
    // pixels as they are. The other two gammas must change at least one byte.
    struct Case {
        const char* name;
        std::optional<png_fixed_point> gAMA;
        std::optional<int> srgb;
        bool changes;
    } cases[] = {{"no gamma", {}, {}, false},
                 {"gAMA 45455", 45455, {}, false},
                 {"sRGB", {}, PNG_sRGB_INTENT_RELATIVE, false},
                 {"gAMA 100000", 100000, {}, true},
                 {"gAMA 50000", 50000, {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PngImage image = makeImage(kRgba8, 16, 16);
        image.gamma = c.gAMA;
        image.srgbIntent = c.srgb;
        const Decoded result = decode(writePng(image), image);
        const Bytes plain = expectedBgra(image);
        EXPECT_EQ(result.pixels != plain, c.changes);
        // Alpha is coverage and not light, so it stays the same even where the colours are
        // corrected.
        for (std::size_t i = 3; i < plain.size(); i += 4) ASSERT_EQ(result.pixels[i], plain[i]) << "alpha of pixel " << i / 4;
    }
    // A linear file shown at 2.2: 255 × (128 / 255)^(1 / 2.2) = 186.4.
    PngImage grey = PngImage::grey(1, 1, {128});
    grey.gamma = 100000;
    EXPECT_EQ(decode(writePng(grey), grey).pixels, (Bytes{186, 186, 186, 255}));
}

// Sizes that leave Adam7's 8 by 8 blocks partly filled at the right and bottom.
TEST(PngDecoder, InterlacedImagesDecodeLikePlainOnes) {
    // A single pixel belongs to the first of the seven passes and leaves the others empty; 8 by 8
    // fills one block exactly, and 9 by 1 starts a second one.
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{1, 1}, {3, 5}, {13, 7}, {33, 17}, {8, 8},
                                                             {9, 1}, {1, 9}, {5, 3},  {2, 2}};
    const Format formats[] = {{"rgb8", PNG_COLOR_TYPE_RGB, 8, false},
                              {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false},
                              {"palette2_tRNS", PNG_COLOR_TYPE_PALETTE, 2, true},
                              {"grey16", PNG_COLOR_TYPE_GRAY, 16, false}};
    for (const Format& format : formats) {
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(std::string(format.name) + " " + std::to_string(width) + "x" + std::to_string(height));
            // Both calls use the default seed, so the two files hold the same samples in a
            // different order.
            const PngImage plain = makeImage(format, width, height, false);
            const PngImage interlaced = makeImage(format, width, height, true);
            const Decoded fromPlain = decode(writePng(plain), plain);
            const Decoded fromInterlaced = decode(writePng(interlaced), interlaced);
            EXPECT_EQ(fromInterlaced.status, kImageStatusOk);
            EXPECT_EQ(firstDifference(fromInterlaced.pixels, fromPlain.pixels), -1);
            // Without this check, plain and interlaced decoding could agree on the same wrong
            // pixels.
            EXPECT_EQ(firstDifference(fromPlain.pixels, expectedBgra(plain)), -1);
        }
    }
    // And every small size, where passes are empty or hold a single pixel.
    for (std::uint32_t width = 1; width <= 17; ++width) {
        for (std::uint32_t height = 1; height <= 17; ++height) {
            // The height stays below 31, so each size gets a seed of its own. Sides up to 17 reach
            // two full blocks and one pixel of a third.
            const PngImage image = makeImage(kRgba8, width, height, true, width * 31 + height);
            ASSERT_EQ(firstDifference(decode(writePng(image), image).pixels, expectedBgra(image)), -1)
                << width << "x" << height;
        }
    }
}

TEST(PngDecoder, OtherSizeThanExpectedWritesNothing) {
    const PngImage image = makeImage(kRgb8, 4, 2);
    const Bytes file = writePng(image);
    // The sizes are off by one in each direction, and the last has the right number of pixels but
    // swapped sides, so a check of the product alone would not be enough.
    const std::pair<std::int32_t, std::int32_t> expectedSizes[] = {{3, 2}, {5, 2}, {4, 1}, {4, 3}, {2, 4}};
    for (const auto& [width, height] : expectedSizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The buffer has the announced size, not the file's. Decoding a 4 by 2 image into room for
        // 3 by 2 would run into the guard bytes.
        const Decoded result = decode(file, width, height);
        EXPECT_EQ(result.status, kImageStatusSizeMismatch);
        EXPECT_TRUE(allUntouched(result.pixels));
    }
}

TEST(PngDecoder, SideAboveOneMillionIsRefused) {
    // In the third and fourth cases the size is both too large and not the expected one: the limit
    // has to be tested first. In the last, the mismatch status shows that a side of 1,000,000 got
    // past the limit.
    struct Case {
        std::uint32_t width, height;
        std::int32_t expectedWidth, expectedHeight;
        std::int32_t status;
    } cases[] = {
        {1000001, 1, 1000001, 1, kImageStatusTooLarge},
        {1, 1000001, 1, 1000001, kImageStatusTooLarge},
        {1000001, 1000001, 4, 2, kImageStatusTooLarge},
        {0x7fffffff, 1, 4, 2, kImageStatusTooLarge},  // the format's largest width
        {1000000, 1, 4, 2, kImageStatusSizeMismatch},  // a million itself is allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // A header is enough, since the size is judged before any row is read.
        const Decoded result = decode(pngHeader(c.width, c.height), c.expectedWidth, c.expectedHeight);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(allUntouched(result.pixels));
    }
}

// Sizes that the caller announces but that a decoder refuses to hold.
TEST(PngDecoder, TwoToTheTwentyNinePixelsOrMoreFail) {
    // Only headers: no rows can arrive, so a buffer of 4 pixels must stay as it was.
    const Decoded atLimit = decode(pngHeader(16384, 32768), 16384, 32768, 4);
    // 16384 × 32768 is exactly 2^29. This refusal does not use the status, which stays ok; it
    // shows in the failed flag and in the size staying unknown.
    EXPECT_EQ(atLimit.status, kImageStatusOk);
    EXPECT_TRUE(atLimit.failed);
    EXPECT_FALSE(atLimit.sizeKnown);
    EXPECT_TRUE(allUntouched(atLimit.pixels));

    // 23170 × 23170 = 536,848,900 is just below 2^29 = 536,870,912, and a square one pixel larger
    // would exceed it. The size is therefore accepted, and only the missing data makes the
    // decoding fail.
    const Decoded belowLimit = decode(pngHeader(23170, 23170), 23170, 23170, 4);
    EXPECT_EQ(belowLimit.status, kImageStatusOk);
    EXPECT_TRUE(belowLimit.sizeKnown);
    EXPECT_TRUE(belowLimit.failed);  // the data ends after the header
    EXPECT_TRUE(allUntouched(belowLimit.pixels));
}

TEST(PngDecoder, CutOffFileKeepsTheCompleteRows) {
    const PngImage image = makeImage(kRgb8, 64, 48);  // rgb8: decoded pixels have alpha 255
    const Bytes file = writePng(image);
    const Bytes expected = expectedBgra(image);
    const std::size_t idat = *findChunk(file, "IDAT");
    // A chunk starts with a 4-byte length and a 4-byte type, so its data begins 8 bytes in.
    const std::size_t idatData = idat + 8;
    const std::size_t idatLength = chunkDataLength(file, idat);
    // Twenty bytes are the signature, the start of the IHDR chunk and only the width. The last
    // case removes the 12 bytes of the empty IEND chunk: all 48 rows are there, yet the file still
    // counts as failed. In the middle cases some rows must arrive, but not all.
    struct Case {
        const char* name;
        std::size_t length;
        std::uint32_t minRows, maxRows;
    } cases[] = {
        {"inside the header", 20, 0, 0},
        {"before the image data", idatData, 0, 0},
        {"a quarter of the image data", idatData + idatLength / 4, 1, 47},
        {"half the image data", idatData + idatLength / 2, 1, 47},
        {"without the end", file.size() - 12, 48, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded result = decode(truncated(file, c.length), image);
        EXPECT_EQ(result.status, kImageStatusOk);
        EXPECT_TRUE(result.failed);
        // Also checks that the rows after the prefix are untouched, so a half-decoded row would
        // fail here.
        const std::uint32_t rows = decodedRowPrefix(result.pixels, expected, image.width, image.height);
        EXPECT_GE(rows, c.minRows);
        EXPECT_LE(rows, c.maxRows);
    }
}

// Pixels of passes not yet read keep their old value: none ever holds a
// value libpng only spread over it for display.
TEST(PngDecoder, CutOffInterlacedFileWritesOnlyFinalPixels) {
    // Opaque pixels again, so that "decoded" and "untouched" cannot be true of the same pixel.
    const PngImage image = makeImage(kRgb8, 40, 36, true);
    const Bytes file = writePng(image);
    const Bytes expected = expectedBgra(image);
    const std::size_t idat = *findChunk(file, "IDAT");
    // From one to seven eighths: there is always some data and always some missing, which is why
    // both counts below must be above zero.
    for (int eighths = 1; eighths < 8; ++eighths) {
        SCOPED_TRACE(std::to_string(eighths) + "/8 of the image data");
        const Decoded result = decode(truncated(file, idat + 8 + chunkDataLength(file, idat) * eighths / 8), image);
        EXPECT_EQ(result.status, kImageStatusOk);
        std::size_t decoded = 0, kept = 0;
        // Goes pixel by pixel and not by rows, since interlace passes scatter their pixels over
        // the image. A pixel that is neither final nor old would hold a coarse preview value.
        for (std::size_t i = 0; i < expected.size(); i += 4) {
            if (std::equal(expected.begin() + std::ptrdiff_t(i), expected.begin() + std::ptrdiff_t(i + 4),
                           result.pixels.begin() + std::ptrdiff_t(i)))
                ++decoded;
            else if (untouched(result.pixels.data() + i, 4))
                ++kept;
            else
                ADD_FAILURE() << "pixel " << i / 4 << " holds neither its value nor the old one";
        }
        EXPECT_GT(decoded, 0u);
        EXPECT_GT(kept, 0u);
    }
}

TEST(PngDecoder, DamagedDataKeepsTheRowsBeforeTheDamage) {
    PngImage image = makeImage(kRgb8, 64, 48);
    image.idatSize = 512;  // many IDAT chunks, one of which gets damaged
    const Bytes file = writePng(image);
    const Bytes expected = expectedBgra(image);
    const std::size_t idatCount = chunkCount(file, "IDAT");
    // Ensures that the damaged chunk in the middle has intact ones before and after it.
    ASSERT_GT(idatCount, 4u);

    Bytes badIdat = file;
    corruptCrc(badIdat, "IDAT", int(idatCount / 2));
    const Decoded middle = decode(badIdat, image);
    EXPECT_EQ(middle.status, kImageStatusOk);
    EXPECT_TRUE(middle.failed);
    // Rows from the chunks before the damage must be there. The intact chunks after it must not be
    // used, because the compressed stream can only be read in sequence.
    const std::uint32_t rows = decodedRowPrefix(middle.pixels, expected, image.width, image.height);
    EXPECT_GT(rows, 0u);
    EXPECT_LT(rows, image.height);

    Bytes badHeader = file;
    // Without a valid header there is no image to speak of, so not a single row may be written.
    corruptCrc(badHeader, "IHDR");
    const Decoded header = decode(badHeader, image);
    EXPECT_EQ(header.status, kImageStatusOk);
    EXPECT_TRUE(header.failed);
    EXPECT_TRUE(allUntouched(header.pixels));

    // Damage in a chunk the image does not depend on is only a warning.
    Bytes badAncillary = file;
    Bytes chunk = makeChunk("zoPt", Bytes(100, 1));
    // A chunk ends with its checksum, so flipping one bit of the last byte spoils the checksum and
    // leaves the data alone. The small first letter of the type marks the chunk as one that
    // readers may ignore.
    chunk.back() ^= 1;
    insertChunkBefore(badAncillary, "IDAT", chunk);
    const Decoded ancillary = decode(badAncillary, image);
    EXPECT_EQ(ancillary.status, kImageStatusOk);
    EXPECT_FALSE(ancillary.failed);
    EXPECT_EQ(firstDifference(ancillary.pixels, expected), -1);
}

// Chunks above the 8,000,000 bytes libpng may allocate for one are skipped
// as damage it can read past; the image is still decoded.
TEST(PngDecoder, OversizedAncillaryChunkIsSkipped) {
    const PngImage image = makeImage(kRgb8, 4, 2);
    // One type that libpng knows and one that it does not, since it treats the two kinds
    // differently.
    for (const char* type : {"tEXt", "zoPt"}) {
        SCOPED_TRACE(type);
        Bytes file = writePng(image);
        // One byte more than the limit, so this is the smallest chunk that has to be skipped.
        Bytes text(8000001, 'a');
        text[1] = 0;  // keyword "a"
        insertChunkBefore(file, "IDAT", makeChunk(type, text));
        const Decoded result = decode(file, image);
        EXPECT_EQ(result.status, kImageStatusOk);
        EXPECT_FALSE(result.failed);
        EXPECT_EQ(result.pixels, expectedBgra(image));
    }
}

// A source needs the 8-byte PNG signature and at least 14 bytes in all. The altered files differ
// by one in the first signature byte, 137, or in the last, 10, so both ends of the signature are
// compared.
TEST(PngDecoder, OnlyPngSourcesOfFourteenBytesOrMoreGetADecoder) {
    const PngImage image = makeImage(kRgb8, 4, 2);
    const Bytes file = writePng(image);
    Bytes badFirst = file;
    badFirst[0] = 136;
    Bytes badLast = file;
    badLast[7] = 11;
    for (const Bytes& source : {Bytes(), truncated(file, 13), badFirst, badLast}) {
        EXPECT_FALSE(createImageDecoder(ImageSource(source), 4, 2)) << source.size() << " bytes";
    }

    // Fourteen bytes hold the signature, a chunk length and half a chunk type: enough to get a
    // decoder, but not to decode anything.
    const Decoded shortest = decode(truncated(file, 14), image);
    EXPECT_TRUE(shortest.created);
    EXPECT_EQ(shortest.status, kImageStatusOk);
    EXPECT_TRUE(shortest.failed);
    EXPECT_TRUE(allUntouched(shortest.pixels));

    // Uses a decoder directly, because the helper's result does not keep the size it found.
    std::unique_ptr<ImageDecoder> decoder = createImageDecoder(ImageSource(file), 4, 2);
    ASSERT_TRUE(decoder);
    Bytes pixels(4 * 2 * 4);
    decoder->decode(pixels.data());
    EXPECT_EQ(decoder->size().width, 4u);
    EXPECT_EQ(decoder->size().height, 2u);
}

// The match is on the start of the message, so text after "tRNS" does not matter, while the same
// opening words followed by IDAT stay a plain warning. Null and empty messages count as not fatal.
TEST(PngDecoder, MissingPaletteBeforeTransparencyIsAnError) {
    EXPECT_TRUE(isFatalPngWarning("Missing PLTE before tRNS"));
    EXPECT_TRUE(isFatalPngWarning("Missing PLTE before tRNS chunk"));
    EXPECT_FALSE(isFatalPngWarning("Missing PLTE before IDAT"));
    EXPECT_FALSE(isFatalPngWarning("tRNS: out of place"));
    EXPECT_FALSE(isFatalPngWarning(""));
    EXPECT_FALSE(isFatalPngWarning(nullptr));
}
