// Writes the generated seeds of the fuzz corpora: PNG files of every colour
// type, depth and the chunks the decoder treats specially, a few damaged on
// purpose; documents carrying such images; Base64 texts; packed bitmaps.
// The hand-written seeds sit beside them in fuzz/corpus/<target>/.
//
//   fuzz_make_seeds fuzz/corpus
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "drawable/ZoGiXmlDrawStream.h"
#include "support/png_writer.h"

namespace {

using pngfixture::Bytes;
using pngfixture::PngImage;

std::string g_root;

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    pngSeeds();
    bitmapSeeds();
    return 0;
}
