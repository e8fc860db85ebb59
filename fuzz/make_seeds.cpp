// Writes the generated seeds of the fuzz corpora: PNG files of every colour
// type, depth and the chunks the decoder treats specially, a few damaged on
// purpose; documents carrying such images; Base64 texts; packed bitmaps; and
// inputs at the limits the library documents (image sides and pixel counts,
// nesting depth, value lengths, texts split by every kind of node), so that
// every run of the fuzzers starts there.
// The hand-written seeds sit beside them in fuzz/corpus/<target>/.
//
//   fuzz_make_seeds fuzz/corpus
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "image/image_decoder.h"
#include "support/png_writer.h"

namespace {

using pngfixture::Bytes;
using pngfixture::PngImage;

std::string g_root;

// The longest input fuzz/run_fuzzers.sh gives each target (-max_len): libFuzzer
// cuts a longer seed there, so the seeds at a length limit are this long.
constexpr std::size_t kPassMaxLength = 16384;
constexpr std::size_t kBase64MaxLength = 8192;

void write(const std::string& target, const std::string& name, const void* data, std::size_t size) {
    const std::string path = g_root + "/" + target + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}
void write(const std::string& target, const std::string& name, const Bytes& data) {
    write(target, name, data.data(), data.size());
}
void write(const std::string& target, const std::string& name, const std::string& text) {
    write(target, name, text.data(), text.size());
}

std::string base64(const Bytes& data) {
    char* text = ZoEncodeBinaryToBase64(data.data(), data.size());
    std::string result(text);
    delete[] text;
    return result;
}

PngImage image(std::uint32_t width, std::uint32_t height, int colorType, int bitDepth) {
    PngImage result;
    result.width = width;
    result.height = height;
    result.colorType = colorType;
    result.bitDepth = bitDepth;
    result.samples = pngfixture::noiseSamples(width, height, colorType, bitDepth);
    if (colorType == PNG_COLOR_TYPE_PALETTE) result.palette = pngfixture::testPalette(std::size_t(1) << bitDepth);
    return result;
}

std::string imageDocument(const Bytes& png, std::uint32_t width, std::uint32_t height, const char* lineBreak) {
    std::string text = base64(png);
    std::string broken;
    for (char c : text) {
        if (c == '\n') broken += lineBreak;
        else broken.push_back(c);
    }
    return "<drawable><graphics id='img' color='#204060'>" + std::string(lineBreak) +
           "<image position='1,2,3' uDir='1,0,0' vDir='0,1,0' srcWidth='" + std::to_string(width) +
           "' srcHeight='" + std::to_string(height) + "' xOffset='50' yOffset='25'>" + lineBreak + broken +
           "</image></graphics></drawable>" + lineBreak;
}

void pngSeeds() {
    struct Kind {
        const char* name;
        int colorType;
        int bitDepth;
    };
    const Kind kinds[] = {
        {"grey1", PNG_COLOR_TYPE_GRAY, 1},       {"grey2", PNG_COLOR_TYPE_GRAY, 2},
        {"grey4", PNG_COLOR_TYPE_GRAY, 4},       {"grey8", PNG_COLOR_TYPE_GRAY, 8},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16},     {"greyalpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"greyalpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {"rgb8", PNG_COLOR_TYPE_RGB, 8},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16},       {"rgba8", PNG_COLOR_TYPE_RGBA, 8},
        {"rgba16", PNG_COLOR_TYPE_RGBA, 16},     {"palette1", PNG_COLOR_TYPE_PALETTE, 1},
        {"palette2", PNG_COLOR_TYPE_PALETTE, 2}, {"palette4", PNG_COLOR_TYPE_PALETTE, 4},
        {"palette8", PNG_COLOR_TYPE_PALETTE, 8},
    };
    for (const Kind& kind : kinds) {
        PngImage plain = image(5, 3, kind.colorType, kind.bitDepth);
        write("png", std::string(kind.name) + ".png", pngfixture::writePng(plain));
        PngImage interlaced = image(9, 9, kind.colorType, kind.bitDepth);
        interlaced.interlaced = true;
        write("png", std::string(kind.name) + "-interlaced.png", pngfixture::writePng(interlaced));
    }

    PngImage paletteAlpha = image(4, 4, PNG_COLOR_TYPE_PALETTE, 8);
    paletteAlpha.palette = pngfixture::testPalette(16);
    for (auto& s : paletteAlpha.samples) s %= 16;
    paletteAlpha.paletteAlpha = {0, 64, 128, 255, 10};
    write("png", "palette-trns.png", pngfixture::writePng(paletteAlpha));

    PngImage rgbKey = image(4, 4, PNG_COLOR_TYPE_RGB, 16);
    rgbKey.transparentColor = std::array<std::uint16_t, 3>{rgbKey.samples[0], rgbKey.samples[1], rgbKey.samples[2]};
    write("png", "rgb16-trns.png", pngfixture::writePng(rgbKey));

    PngImage greyKey = image(4, 4, PNG_COLOR_TYPE_GRAY, 4);
    greyKey.transparentColor = std::array<std::uint16_t, 3>{greyKey.samples[0], 0, 0};
    write("png", "grey4-trns.png", pngfixture::writePng(greyKey));

    PngImage gamma = image(3, 3, PNG_COLOR_TYPE_RGB, 8);
    gamma.gamma = 100000;
    write("png", "gamma.png", pngfixture::writePng(gamma));
    PngImage srgb = image(3, 3, PNG_COLOR_TYPE_RGBA, 8);
    srgb.srgbIntent = 0;
    write("png", "srgb.png", pngfixture::writePng(srgb));

    PngImage split = image(16, 8, PNG_COLOR_TYPE_RGBA, 8);
    split.idatSize = 64;
    const Bytes splitFile = pngfixture::writePng(split);
    write("png", "many-idat.png", splitFile);
    write("png", "truncated.png", pngfixture::truncated(splitFile, splitFile.size() / 2));
    Bytes badCrc = splitFile;
    pngfixture::corruptCrc(badCrc, "IDAT", 1);
    write("png", "bad-crc.png", badCrc);

    Bytes withText = pngfixture::writePng(image(2, 2, PNG_COLOR_TYPE_RGB, 8));
    pngfixture::insertChunkBefore(withText, "IDAT", pngfixture::makeChunk("tEXt", Bytes{'k', 0, 'v'}));
    pngfixture::insertChunkBefore(withText, "IDAT", pngfixture::makeChunk("prVt", Bytes(40, 7)));
    write("png", "ancillary.png", withText);

    write("png", "header-1000001x1.png", pngfixture::pngHeader(1000001, 1));
    write("png", "header-32768x16384.png", pngfixture::pngHeader(32768, 16384));
    write("png", "header-1x1-palette.png", pngfixture::pngHeader(1, 1, PNG_COLOR_TYPE_PALETTE));

    // Documents with images: the common case, a width the 3D view widens,
    // CR LF line breaks, and a size the file does not have.
    const Bytes fourByTwo = pngfixture::writePng(image(4, 2, PNG_COLOR_TYPE_RGBA, 8));
    write("pass", "image-4x2.xml", imageDocument(fourByTwo, 4, 2, "\n"));
    write("pass", "image-crlf.xml", imageDocument(fourByTwo, 4, 2, "\r\n"));
    write("pass", "image-wrong-size.xml", imageDocument(fourByTwo, 5, 2, "\n"));
    write("pass", "image-5x2.xml", imageDocument(pngfixture::writePng(image(5, 2, PNG_COLOR_TYPE_PALETTE, 4)), 5, 2, "\n"));
    write("pass", "image-truncated.xml", imageDocument(pngfixture::truncated(splitFile, splitFile.size() / 2), 16, 8, "\n"));

    // Base64 texts: encoded PNG files, short tails and padding.
    write("base64", "png.txt", base64(fourByTwo));
    write("base64", "tails.txt", std::string("TWFu\nTWE=\nTQ==\n"));
}

void bitmapSeeds() {
    // Header, colour table and bits in one block, as ZoEncodeBitmap takes it.
    auto bitmap = [](std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t colors,
                     std::uint32_t bitsBytes) {
        BITMAPINFOHEADER header;
        std::memset(&header, 0, sizeof header);
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = bitCount;
        header.biSizeImage = bitsBytes;
        header.biClrUsed = colors;
        Bytes block(sizeof header + 4 * colors + bitsBytes);
        std::memcpy(block.data(), &header, sizeof header);
        for (std::size_t i = sizeof header; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7);
        return block;
    };
    write("bitmap", "rgba-2x2.bin", bitmap(2, 2, 32, 0, 16));
    write("bitmap", "palette8-4x4.bin", bitmap(4, 4, 8, 256, 16));
    write("bitmap", "rgb24-3x1.bin", bitmap(3, 1, 24, 0, 12));
    write("bitmap", "header-only.bin", bitmap(0, 0, 0, 0, 0));
}


// A 1-bit grey image of stripes 64 pixels wide: deflate shrinks even a
// million pixels of it to a few hundred bytes.
Bytes stripes(std::uint32_t width, std::uint32_t height) {
    PngImage result;
    result.width = width;
    result.height = height;
    result.colorType = PNG_COLOR_TYPE_GRAY;
    result.bitDepth = 1;
    result.samples.resize(std::size_t(width) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) result.samples[std::size_t(y) * width + x] = (x / 64 + y / 64) % 2;
    result.compressionLevel = 9;
    return pngfixture::writePng(result);
}

// An "image" element announcing width × height with text (none: no text).
std::string imageElement(std::uint64_t width, std::uint64_t height, const std::string* text) {
    std::string element = "<image position='0,0,0' uDir='1,0,0' vDir='0,1,0' srcWidth='" + std::to_string(width) +
                          "' srcHeight='" + std::to_string(height) + "'";
    if (!text) return element + "/>";
    return element + ">\n" + *text + "</image>";
}

std::string inGraphics(const std::string& body) {
    return "<drawable><graphics><line start='0,0,0' end='1,0,0'/>\n" + body +
           "\n<line start='2,0,0' end='3,0,0'/></graphics></drawable>\n";
}

// `head`, then `fill` repeated, then `tail`: `length` bytes in all.
std::string padded(const std::string& head, char fill, const std::string& tail, std::size_t length) {
    return head + std::string(length - head.size() - tail.size(), fill) + tail;
}

void imageEdgeSeeds() {
    // 2^29 - 1 = 233 × 1103 × 2089: the most pixels an image may announce.
    constexpr std::uint64_t kMostPixelsWidth = 233 * 1103, kMostPixelsHeight = 2089;
    static_assert(kMostPixelsWidth * kMostPixelsHeight == kMaxImagePixels - 1, "the largest count allowed");
    constexpr std::uint64_t kSide = kMaxImageSide;

    // The widest and the tallest image: drawn, the tall one widened in a 3D view.
    const Bytes wide = stripes(kMaxImageSide, 1), tall = stripes(1, kMaxImageSide);
    const Bytes tooWide = stripes(kMaxImageSide + 1, 1);
    write("pass", "regression-image-1000000x1.xml", imageDocument(wide, kMaxImageSide, 1, "\n"));
    write("pass", "image-1x1000000.xml", imageDocument(tall, 1, kMaxImageSide, "\n"));
    // A side too long, in the attributes and in the file only.
    const std::string wideText = base64(wide), tooWideText = base64(tooWide);
    write("pass", "image-side-beyond.xml",
          inGraphics(imageElement(kSide + 1, 1, &tooWideText) + "\n" + imageElement(1, kSide + 1, &wideText) + "\n" +
                     imageElement(kSide, 1, &tooWideText)));
    // The largest sizes allowed and the first refused, as the decoder would
    // see them. Without text nothing is allocated; beyond the limits nothing
    // is allocated whatever the text.
    const std::string mostHeader = base64(pngfixture::pngHeader(kMostPixelsWidth, kMostPixelsHeight));
    const std::string tooManyHeader = base64(pngfixture::pngHeader(32768, 16384));
    const std::string sideHeader = base64(pngfixture::pngHeader(kMaxImageSide, 537));
    write("pass", "image-most-pixels-no-text.xml",
          inGraphics(imageElement(kMostPixelsWidth, kMostPixelsHeight, nullptr) + "\n" +
                     imageElement(kSide, 536, nullptr) + "\n" + imageElement(kSide, kSide, nullptr)));
    write("pass", "image-most-pixels.xml", inGraphics(imageElement(kMostPixelsWidth, kMostPixelsHeight, &mostHeader)));
    write("pass", "image-too-many-pixels.xml",
          inGraphics(imageElement(32768, 16384, &tooManyHeader) + "\n" + imageElement(kSide, 537, &sideHeader)));

    write("png", "grey1-1000000x1.png", wide);
    write("png", "grey1-1x1000000.png", tall);
    write("png", "grey1-1000001x1.png", tooWide);
    write("png", "header-1x1000001.png", pngfixture::pngHeader(1, kMaxImageSide + 1));
    write("png", "header-most-pixels.png", pngfixture::pngHeader(kMostPixelsWidth, kMostPixelsHeight));
    write("png", "header-1000000x536.png", pngfixture::pngHeader(kMaxImageSide, 536));
    write("png", "header-1000000x537.png", pngfixture::pngHeader(kMaxImageSide, 537));
    write("base64", "png-1000000x1.txt", wideText);
}

// Documents nested `levels` deep, the "drawable" element counting as the
// first: the parser reads 257 levels and stops at the start of the 258th.
// The deepest element of each is one that draws or takes a marker, so a
// trace shows whether it was read.
void nestingSeeds() {
    for (const int levels : {256, 257, 258}) {
        const std::string name = std::to_string(levels);
        std::string open, close;
        for (int level = 2; level < levels; ++level) {
            open += "<graphics id='" + std::to_string(level) + "'>";
            close += "</graphics>";
        }
        write("pass", "nesting-" + name + ".xml",
              "<drawable>" + open + "<line start='0,0,0' end='1,0,0'/>" + close + "</drawable>\n");

        // Graphics and position transforms by turns: a stack of transforms.
        open.clear();
        close.clear();
        bool inGraphics = false;
        for (int level = 2; level < levels; ++level) {
            inGraphics = level % 2 == 0;
            open += inGraphics ? "<graphics>" : "<positionTransform type='World' offset='1,0,0'>";
            close.insert(0, inGraphics ? "</graphics>" : "</positionTransform>");
        }
        const std::string deepest = inGraphics ? "<line start='0,0,0' end='1,0,0'/>" : "<graphics id='deepest'/>";
        write("pass", "nesting-" + name + "-transforms.xml", "<drawable>" + open + deepest + close + "</drawable>\n");

        // Skipped elements, which the pass only counts, nested just as deep;
        // a line after them.
        std::string skipped;
        for (int level = 3; level <= levels; ++level) skipped += "<x>";
        for (int level = 3; level <= levels; ++level) skipped += "</x>";
        write("pass", "nesting-" + name + "-skipped.xml",
              "<drawable><graphics>" + skipped + "<line start='0,0,0' end='1,0,0'/></graphics></drawable>\n");
    }
}

// Values of 10,000,000 bytes do not fit in the fuzzer's input: each of these
// documents has one value as long as the input can hold.
void valueLengthSeeds() {
    const std::size_t n = kPassMaxLength;
    write("pass", "value-long-id.xml",
          padded("<drawable><graphics id='", 'i', "'><line start='0,0,0' end='1,0,0'/></graphics></drawable>", n));
    write("pass", "value-long-cursor.xml",
          padded("<drawable cursor='", 'c', "'><graphics><line start='0,0,0' end='1,0,0'/></graphics></drawable>", n));
    write("pass", "value-long-number.xml",
          padded("<drawable><graphics><line start='", '0', "1.5,2,3' end='1,0,0'/></graphics></drawable>", n));
    write("pass", "value-long-spaces.xml",
          padded("<drawable><graphics lineweight='", ' ', "50'><circle center='0,0,0' radius='2'/></graphics></drawable>", n));
    write("pass", "value-long-unknown.xml",
          padded("<drawable><graphics><line start='0,0,0' end='1,0,0' unknown='", 'u', "'/></graphics></drawable>", n));
    write("pass", "text-long-vertex.xml",
          padded("<drawable><graphics><polyline><vertices><vertex>1,", ' ', "2,3</vertex><vertex>4,5,6</vertex>"
                 "</vertices></polyline></graphics></drawable>", n));
}

// Texts that the parser hands over in pieces: split by every kind of node
// XML has, and around the length up to which a point text is joined in the
// handler itself (64 bytes).
void splitTextSeeds() {
    const char* const splitters[] = {
        "<!-- a comment -->", "<!---->", "<?pi data?>", "<![CDATA[]]>", "<![CDATA[ ]]>", "<skipped>9,9,9</skipped>",
        "<skipped/>", "&#32;", "&#x20;", "\r\n", "\r", "&lt;",
    };
    std::string vertices, matrix;
    for (const char* splitter : splitters) {
        vertices += std::string("<vertex>1,") + splitter + "2,3</vertex>\n";
        vertices += std::string("<vertex>") + splitter + "1.5,2.5,3.5" + splitter + "</vertex>\n";
    }
    // The separators and digits themselves from nodes.
    vertices += "<vertex>1&#44;2&#x2C;3</vertex>\n<vertex>1,<![CDATA[2,]]>3</vertex>\n<vertex>&#49;,2,3</vertex>\n";
    for (const char* component : {"origin", "xAxis", "yAxis", "zAxis"})
        matrix += std::string("<") + component + ">0,<!-- c -->1,<![CDATA[0]]></" + component + ">";
    write("pass", "text-split-nodes.xml",
          "<drawable><graphics><polyline><vertices>\n" + vertices +
              "</vertices></polyline>\n<transform><matrix>" + matrix +
              "</matrix><graphics><line start='0,0,0' end='1,0,0'/></graphics></transform></graphics></drawable>\n");

    // Texts of 62 to 66 bytes, whole and in two pieces, the first ending at
    // byte 62 to 65.
    std::string around64;
    for (std::size_t length = 62; length <= 66; ++length) {
        const std::string text = std::string(length - 5, ' ') + "1,2,3";
        around64 += "<vertex>" + text + "</vertex>\n";
        for (std::size_t cut = 62; cut <= 65 && cut < length; ++cut)
            around64 += "<vertex>" + text.substr(0, cut) + "<!---->" + text.substr(cut) + "</vertex>\n";
    }
    write("pass", "text-split-64.xml",
          "<drawable><graphics><polyline><vertices>\n" + around64 + "</vertices></polyline></graphics></drawable>\n");

    // A declared entity splitting a text ends the pass there.
    write("pass", "text-split-entity.xml",
          "<!DOCTYPE drawable [<!ENTITY two '2,'>]>\n<drawable><graphics><line start='0,0,0' end='1,0,0'/>"
          "<polyline><vertices><vertex>1,&two;3</vertex><vertex>4,5,6</vertex></vertices></polyline>"
          "</graphics></drawable>\n");

    // An image's Base64 text split the same ways.
    const std::string text = base64(pngfixture::writePng(image(3, 2, PNG_COLOR_TYPE_RGB, 8)));
    std::string pieces;
    std::size_t at = 0, i = 0;
    for (const std::size_t step : {1, 2, 3, 4, 5, 7, 11}) {
        pieces += text.substr(at, step) + splitters[i++ % (sizeof splitters / sizeof splitters[0])];
        at += step;
    }
    pieces += text.substr(at);
    write("pass", "image-split-nodes.xml", inGraphics(imageElement(3, 2, &pieces)));
}

void base64EdgeSeeds() {
    // Data that fills a line exactly, falls one group short and runs one
    // byte over; and a text as long as the input may be.
    for (const std::size_t length : {54, 56, 57}) {
        Bytes data(length);
        for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(i * 37 + 11);
        write("base64", "data-" + std::to_string(length) + ".bin", data);
    }
    Bytes data(kBase64MaxLength / 4 * 3);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 131 + 7);
    write("base64", "longest.txt", base64(data).substr(0, kBase64MaxLength));
}

void bitmapEdgeSeeds() {
    // Headers alone, announcing files at the 32-bit size limit and past it.
    auto header = [](std::uint32_t size, std::uint32_t colors, std::uint32_t bitsBytes) {
        BITMAPINFOHEADER h;
        std::memset(&h, 0, sizeof h);
        h.biSize = size;
        h.biWidth = 1;
        h.biHeight = 1;
        h.biPlanes = 1;
        h.biBitCount = 8;
        h.biClrUsed = colors;
        h.biSizeImage = bitsBytes;
        Bytes block(sizeof h);
        std::memcpy(block.data(), &h, sizeof h);
        return block;
    };
    const std::uint32_t kLargest = 0xFFFFFFFFu;
    write("bitmap", "size-at-limit.bin", header(40, 0, kLargest - 54));
    write("bitmap", "size-past-limit.bin", header(40, 0, kLargest - 53));
    write("bitmap", "colors-at-limit.bin", header(40, (kLargest - 54) / 4, 0));
    write("bitmap", "colors-past-limit.bin", header(40, (kLargest - 54) / 4 + 1, 0));
    write("bitmap", "header-size-past-limit.bin", header(kLargest, 0, 0));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    pngSeeds();
    bitmapSeeds();
    imageEdgeSeeds();
    nestingSeeds();
    valueLengthSeeds();
    splitTextSeeds();
    base64EdgeSeeds();
    bitmapEdgeSeeds();
    return 0;
}
