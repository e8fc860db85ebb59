// The image element: attributes, decoding, the 3D widening and the draw sequence.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "support/draw_helpers.h"
#include "support/png_writer.h"

namespace {

using Lines = std::vector<std::string>;
using pngfixture::Bytes;

// ZoEncodeBinaryToBase64 hands back a new[] array that the caller owns, so the text is copied into
// a string before delete[] releases it. The encoder's own line breaks stay in the result.
std::string base64(const Bytes& data) {
    char* text = ZoEncodeBinaryToBase64(data.data(), data.size());
    std::string result(text);
    delete[] text;
    return result;
}

// The checksum runs over the pixels' bytes as they lie in memory, four per pixel, and prints as
// eight lowercase hex digits with leading zeros. The form must match the one in the recorded
// drawImage line exactly, because drawSequence pastes it in as text.
std::string crcOf(const std::vector<std::uint32_t>& pixels) {
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(pixels.data()),
                            static_cast<uInt>(pixels.size() * 4));
    char text[16];
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc));
    return text;
}

// Copies the bytes unchanged, so on a little-endian machine B, G, R, A becomes 0xAARRGGBB, the
// form in which opaque black is 0xFF000000. The byte count must be a multiple of 4: the vector is
// sized by the division, while the copy takes every byte.
std::vector<std::uint32_t> asPixels(const Bytes& bgra) {
    std::vector<std::uint32_t> pixels(bgra.size() / 4);
    std::memcpy(pixels.data(), bgra.data(), bgra.size());
    return pixels;
}

// What one draw left in the recording host: its calls as printed lines, and the pixels of the
// images it received.
struct Drawn {
    Lines lines;
    std::vector<std::vector<std::uint32_t>> images;
};

// Attributes and text go into the markup unescaped. That lets tests pass namespace declarations,
// XML comments and character references, but a stray '<' or '&' would change the document itself.
Drawn drawImageElement(const std::string& attributes, const std::string& text,
                       zorecord::RecordingOptions options = {}) {
    ZoGiXmlDrawStream drawable;
    drawable.setXmlString(zotest::inGraphics("<image " + attributes + ">" + text + "</image>").c_str());
    zorecord::RecordingHost host(options);
    host.draw(drawable);
    return {host.lines(), host.images()};
}

// Sizes here must agree with fourByTwo(), and position, uDir and vDir with the literals in
// drawSequence.
const char kAttributes[] = "position='1,2,3' uDir='1,0,0' vDir='0,1,0' srcWidth='4' srcHeight='2'";

pngfixture::PngImage fourByTwo() {
    return pngfixture::PngImage::rgba(4, 2, pngfixture::noiseSamples(4, 2, PNG_COLOR_TYPE_RGBA, 8));
}

// The scale is a number (1000000 prints as 1e+06); the image's sides are
// pixel counts and print as integers.
Lines drawSequence(int width, int height, const std::string& crc, const std::string& origin) {
    // Width and height are those of the image as drawn, so a 5-pixel row widened for a 3D view is
    // passed as 8. Only size, checksum and origin vary; callers must use position='1,2,3',
    // uDir='1,0,0' and vDir='0,1,0'. Those directions show up negated after the origin, as -1 0 0
    // and 0 -1 0.
    const std::string w = std::to_string(width), h = std::to_string(height);
    return {"pushPositionTransform 0 1 2 3",
            "pushOrientationTransform 1",
            "pushScaleTransform2d 2 " + zorecord::formatNumber(width) + " " + zorecord::formatNumber(height),
            "drawImage " + w + " " + h + " " + crc + " " + origin + " -1 0 0 0 -1 0 2",
            "popTransform",
            "popTransform",
            "popTransform"};
}

TEST(ImageElement, DrawsOnceUnderItsThreeTransforms) {
    const pngfixture::PngImage png = fourByTwo();
    const Drawn drawn = drawImageElement(kAttributes, base64(pngfixture::writePng(png)));
    const std::vector<std::uint32_t> expected = asPixels(pngfixture::expectedBgra(png));
    EXPECT_EQ(drawn.lines, drawSequence(4, 2, crcOf(expected), "0 0 0"));
    ASSERT_EQ(drawn.images.size(), 1u);
    EXPECT_EQ(drawn.images[0], expected);
}

// Offsets count in hundredths and x changes sign: 50 becomes -0.5 and 25 becomes 0.25. The line
// count is asserted first because the drawImage call is then read by index, after the three
// pushes.
TEST(ImageElement, OffsetsMoveTheOrigin) {
    const std::string text = base64(pngfixture::writePng(fourByTwo()));
    const Drawn drawn = drawImageElement(std::string(kAttributes) + " xOffset='50' yOffset='25'", text);
    ASSERT_EQ(drawn.lines.size(), 7u);
    EXPECT_NE(drawn.lines[3].find(" -0.5 0.25 0 -1 0 0 0 -1 0 2"), std::string::npos) << drawn.lines[3];
}

// The PNG text is valid throughout, so the attributes alone can be the reason that nothing is
// drawn.
TEST(ImageElement, MissingOrUnreadableAttributesDrawNothing) {
    const std::string text = base64(pngfixture::writePng(fourByTwo()));
    for (const char* attributes : {
             "position='1,2,3' vDir='0,1,0' srcWidth='4' srcHeight='2'",
             "position='1,2,3' uDir='1,0,0' srcWidth='4' srcHeight='2'",
             "uDir='1,0,0' vDir='0,1,0' srcWidth='4' srcHeight='2'",
             "position='1,2,3' uDir='1,0,0' vDir='0,1,0' srcWidth='0' srcHeight='2'",
             "position='1,2,3' uDir='1,0,0' vDir='0,1,0' srcWidth='-4' srcHeight='2'",
             "position='1,2,3' uDir='1,0,0' vDir='0,1,0' srcWidth='4' srcHeight='two'",
             "position='1,2' uDir='1,0,0' vDir='0,1,0' srcWidth='4' srcHeight='2'",
             // Given twice, the last readable size decides: never a zero side.
             "xmlns:q='urn:q' position='1,2,3' uDir='1,0,0' vDir='0,1,0' srcWidth='4' q:srcWidth='0' srcHeight='2'",
         }) {
        // An empty recording means that not even a transform was pushed, so a refused element
        // leaves nothing to pop.
        EXPECT_TRUE(drawImageElement(attributes, text).lines.empty()) << attributes;
    }
}

TEST(ImageElement, WrongOrOversizedSizesDrawNothing) {
    const Bytes fiveByTwo = pngfixture::writePng(
        pngfixture::PngImage::rgb(5, 2, pngfixture::noiseSamples(5, 2, PNG_COLOR_TYPE_RGB, 8)));
    // The file is 5 pixels wide while kAttributes announces 4. A readable image of another size is
    // dropped, unlike unreadable data, which draws black.
    EXPECT_TRUE(drawImageElement(kAttributes, base64(fiveByTwo)).lines.empty());
    // Announcements beyond the decoder's limits are refused before anything is allocated.
    for (const char* size : {"srcWidth='1000001' srcHeight='1'", "srcWidth='65536' srcHeight='8192'",
                             "srcWidth='2147483647' srcHeight='2147483647'"}) {
        // "AAAA" is valid Base64 but no PNG, and such text draws a black image when the size is
        // acceptable. An empty recording therefore shows that the size was refused. For scale,
        // 65536 by 8192 at four bytes per pixel would take 2 GiB.
        EXPECT_TRUE(drawImageElement(std::string("position='0,0,0' uDir='1,0,0' vDir='0,1,0' ") + size, "AAAA")
                        .lines.empty())
            << size;
    }
}

TEST(ImageElement, TextThatIsNotPngDrawsOpaqueBlack) {
    const std::vector<std::uint32_t> black(8, 0xFF000000u);
    // Blank text still counts as character data, so it draws black like the other two, whereas an
    // element without any text draws nothing.
    for (const char* text : {"bm90IGEgcG5nIGZpbGUgYXQgYWxs", "   \n  ", "!!"}) {
        const Drawn drawn = drawImageElement(kAttributes, text);
        EXPECT_EQ(drawn.lines, drawSequence(4, 2, crcOf(black), "0 0 0")) << text;
    }
    // No character data at all draws nothing.
    EXPECT_TRUE(drawImageElement(kAttributes, "").lines.empty());
    // An XML comment is not character data, so this element counts as empty.
    EXPECT_TRUE(drawImageElement(kAttributes, "<!-- only a comment -->").lines.empty());
}

TEST(ImageElement, DamagedDataKeepsTheRowsDecodedBeforeTheDamage) {
    pngfixture::PngImage png = pngfixture::PngImage::rgb(4, 64, pngfixture::noiseSamples(4, 64, PNG_COLOR_TYPE_RGB, 8));
    png.compressionLevel = 0;  // stored blocks: a cut leaves whole rows behind
    const Bytes file = pngfixture::writePng(png);
    const Drawn drawn = drawImageElement("position='1,2,3' uDir='1,0,0' vDir='0,1,0' srcWidth='4' srcHeight='64'",
                                         base64(pngfixture::truncated(file, file.size() / 2)));
    ASSERT_EQ(drawn.images.size(), 1u);
    const std::vector<std::uint32_t> expected = asPixels(pngfixture::expectedBgra(png));
    const std::vector<std::uint32_t>& got = drawn.images[0];
    // Only the two ends are compared, since how many rows survive depends on where the cut falls.
    // The top row comes from the file; the bottom one was never reached and stays opaque black.
    EXPECT_EQ(got.front(), expected.front());
    EXPECT_EQ(got.back(), 0xFF000000u);
}

TEST(ImageElement, MimeStyleBase64WithCrLfLinesDrawsOnce) {
    const pngfixture::PngImage png =
        pngfixture::PngImage::rgba(16, 16, pngfixture::noiseSamples(16, 16, PNG_COLOR_TYPE_RGBA, 8));
    std::string plain = base64(pngfixture::writePng(png));
    // The encoder's line feeds have to go first, or the 76-character lines built below would
    // contain extra breaks.
    plain.erase(std::remove(plain.begin(), plain.end(), '\n'), plain.end());
    std::string mime;
    for (std::size_t i = 0; i < plain.size(); i += 76) mime += plain.substr(i, 76) + "\r\n";
    const Drawn drawn = drawImageElement(
        "position='1,2,3' uDir='1,0,0' vDir='0,1,0' srcWidth='16' srcHeight='16'", "\r\n" + mime);
    ASSERT_EQ(drawn.images.size(), 1u);
    EXPECT_EQ(drawn.images[0], asPixels(pngfixture::expectedBgra(png)));
    // Character references split the text too.
    const Drawn split = drawImageElement("position='1,2,3' uDir='1,0,0' vDir='0,1,0' srcWidth='16' srcHeight='16'",
                                         plain.substr(0, 10) + "&#" + std::to_string(int(plain[10])) + ";" +
                                             plain.substr(11));
    // The character at index 10 was written as a decimal reference, for example 'A' as &#65;. One
    // image means the pieces were joined before decoding.
    ASSERT_EQ(split.images.size(), 1u);
    EXPECT_EQ(split.images[0], drawn.images[0]);
}

TEST(ImageElement, ThreeDimensionalViewsWidenRowsToAMultipleOfEight) {
    const pngfixture::PngImage png =
        pngfixture::PngImage::rgba(5, 2, pngfixture::noiseSamples(5, 2, PNG_COLOR_TYPE_RGBA, 8));
    const std::string attributes = "position='1,2,3' uDir='1,0,0' vDir='0,1,0' srcWidth='5' srcHeight='2'";
    const std::string text = base64(pngfixture::writePng(png));
    const std::vector<std::uint32_t> plain = asPixels(pngfixture::expectedBgra(png));

    EXPECT_EQ(drawImageElement(attributes, text).lines, drawSequence(5, 2, crcOf(plain), "0 0 0"));

    zorecord::RecordingOptions view3d;
    view3d.view3d = true;
    std::vector<std::uint32_t> widened(16, 0u);
    // Each row keeps its pixels at the left, and the three added on the right stay zero, which is
    // transparent. The last pixel of the second row moves from index 1*5+4=9 to 1*8+4=12.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) widened[y * 8 + x] = plain[y * 5 + x];
    const Drawn drawn = drawImageElement(attributes, text, view3d);
    EXPECT_EQ(drawn.lines, drawSequence(8, 2, crcOf(widened), "0 0 0"));

    // Widths that are already multiples of 8 must not gain another block of columns.
    for (int width : {8, 16}) {
        const pngfixture::PngImage exact =
            pngfixture::PngImage::rgba(width, 1, pngfixture::noiseSamples(width, 1, PNG_COLOR_TYPE_RGBA, 8));
        const Drawn unchanged = drawImageElement("position='1,2,3' uDir='1,0,0' vDir='0,1,0' srcWidth='" +
                                                     std::to_string(width) + "' srcHeight='1'",
                                                 base64(pngfixture::writePng(exact)), view3d);
        ASSERT_EQ(unchanged.images.size(), 1u);
        EXPECT_EQ(unchanged.images[0], asPixels(pngfixture::expectedBgra(exact))) << width;
    }
}

// The widest and the tallest images allowed: a million pixels wide is a
// multiple of 8 and stays as it is in a 3D view; one pixel wide becomes 8.
TEST(ImageElement, TheLongestSidesAllowedDrawInEveryView) {
    constexpr int kSide = 1000000;
    // Builds one sample per pixel, alternating 0 and 1 in runs of 64: samples 0 to 63 are 0, 64 to
    // 127 are 1. The cast keeps the product from being computed in 32 bits.
    const auto stripes = [](std::uint32_t width, std::uint32_t height) {
        pngfixture::PngImage png = pngfixture::PngImage::grey(width, height, {}, 1);
        png.samples.resize(std::size_t(width) * height);
        for (std::size_t i = 0; i < png.samples.size(); ++i) png.samples[i] = (i / 64) % 2;
        return png;
    };
    const pngfixture::PngImage wide = stripes(kSide, 1), tall = stripes(1, kSide);
    const std::vector<std::uint32_t> widePixels = asPixels(pngfixture::expectedBgra(wide));
    const std::vector<std::uint32_t> tallPixels = asPixels(pngfixture::expectedBgra(tall));
    std::vector<std::uint32_t> tallWidened(std::size_t(8) * kSide, 0u);
    // Row y of the widened image starts at y*8 and holds its single real pixel there; the other
    // seven stay zero.
    for (std::size_t y = 0; y < kSide; ++y) tallWidened[y * 8] = tallPixels[y];
    const std::string wideText = base64(pngfixture::writePng(wide)), tallText = base64(pngfixture::writePng(tall));
    const std::string at = "position='1,2,3' uDir='1,0,0' vDir='0,1,0' ";

    for (const bool threeDimensional : {false, true}) {
        SCOPED_TRACE(threeDimensional ? "3D view" : "2D view");
        zorecord::RecordingOptions view;
        view.view3d = threeDimensional;
        // The expectation is the same in both views, as 1000000 is 8 times 125000.
        EXPECT_EQ(drawImageElement(at + "srcWidth='1000000' srcHeight='1'", wideText, view).lines,
                  drawSequence(kSide, 1, crcOf(widePixels), "0 0 0"));
        EXPECT_EQ(drawImageElement(at + "srcWidth='1' srcHeight='1000000'", tallText, view).lines,
                  threeDimensional ? drawSequence(8, kSide, crcOf(tallWidened), "0 0 0")
                                   : drawSequence(1, kSide, crcOf(tallPixels), "0 0 0"));
    }
}

}  // namespace
