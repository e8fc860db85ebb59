// PNG files that decode in part, or whose damage libpng reads past: the
// writer refuses each and says what is wrong, `zodraw check` reports each
// with what a draw paints from it, `zodraw encode-image` refuses it, and the
// drawing paints exactly that much from the data and the rest opaque black.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/png_writer.h"
#include "testkit/recording_host.h"
#include "writer/ZoDrawDocument.h"
#include "zodraw/tool_runner.h"

namespace {

using pngfixture::Bytes;

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

void putBigEndian32(Bytes& file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// The file with its header announcing another height (the image data left
// as it is), its checksum mended.
Bytes withHeight(Bytes file, std::uint32_t height) {
    const std::size_t header = *pngfixture::findChunk(file, "IHDR");
    putBigEndian32(file, header + 12, height);
    putBigEndian32(file, header + 8 + 13,
                   static_cast<std::uint32_t>(crc32(0L, &file[header + 4], 4 + 13)));
    return file;
}

// The image data of all IDAT chunks, one after the other.
Bytes imageData(const Bytes& file) {
    Bytes data;
    for (int i = 0; pngfixture::findChunk(file, "IDAT", i); ++i) {
        const std::size_t at = *pngfixture::findChunk(file, "IDAT", i);
        data.insert(data.end(), file.begin() + at + 8, file.begin() + at + 8 + pngfixture::chunkDataLength(file, at));
    }
    return data;
}

// The file with data as its only IDAT chunk.
Bytes withImageData(Bytes file, const Bytes& data) {
    while (pngfixture::findChunk(file, "IDAT")) pngfixture::takeChunk(file, "IDAT");
    pngfixture::insertChunkBefore(file, "IEND", pngfixture::makeChunk("IDAT", data));
    return file;
}

Bytes inflated(const Bytes& data) {
    Bytes raw(64 * 1024);
    uLongf size = static_cast<uLongf>(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &size, data.data(), static_cast<uLong>(data.size())), Z_OK);
    raw.resize(size);
    return raw;
}

Bytes deflated(const Bytes& raw) {
    Bytes data(compressBound(static_cast<uLong>(raw.size())));
    uLongf size = static_cast<uLongf>(data.size());
    EXPECT_EQ(compress(data.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    data.resize(size);
    return data;
}

pngfixture::PngImage rgbaNoise(std::uint32_t width, std::uint32_t height, int bitDepth = 8) {
    return pngfixture::PngImage::rgba(width, height,
                                      pngfixture::noiseSamples(width, height, PNG_COLOR_TYPE_RGBA, bitDepth), bitDepth);
}

std::string base64(const Bytes& bytes) {
    char* text = ZoEncodeBinaryToBase64(bytes.data(), bytes.size());
    const std::string result = text;
    ZoFreeBuffer(text);
    return result;
}

struct Damage {
    const char* name;
    Bytes file;
    std::uint32_t width, height;
    bool interlaced;
    std::uint64_t drawnFromData;  // rows, or pixels of an interlaced image
    const char* writerSays;
    const char* checkSays;
};

std::vector<Damage> damagedFiles() {
    std::vector<Damage> damages;
    // A whole zlib stream of one row where the header says three.
    damages.push_back({"fewer rows", withHeight(pngfixture::writePng(rgbaNoise(4, 1)), 3), 4, 3, false, 1,
                       "whose image data ends after", "the PNG's image data ends early"});
    // The same kind as found in the field, byte for byte.
    const std::string reported =
        "iVBORw0KGgoAAAANSUhEUgAAAAQAAAADCAYAAAC09K7GAAAAC0lEQVR4nGNgQAMAABEAAe4mBk8AAAAASUVORK5CYII=";
    std::uint64_t length = 0;
    unsigned char* bytes = ZoDecodeBase64ToBinary(reported.data(), reported.size(), length);
    damages.push_back({"fewer rows, as found", Bytes(bytes, bytes + length), 4, 3, false, 1,
                       "whose image data ends after", "the PNG's image data ends early"});
    ZoFreeBuffer(bytes);
    // A deflate block of the reserved type: no row decodes.
    const Bytes good = pngfixture::writePng(rgbaNoise(4, 3));
    damages.push_back({"invalid deflate data", withImageData(good, {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF}), 4, 3, false,
                       0, "is not valid compressed data", "the PNG's image data is not valid compressed data"});
    // The stream's last byte is its Adler-32 check value's: the mismatch is
    // found with the last row's bytes, which are then not drawn.
    Bytes wrongCheck = imageData(good);
    wrongCheck.back() ^= 1;
    damages.push_back({"a wrong check value", withImageData(good, wrongCheck), 4, 3, false, 2,
                       "has a wrong check value (Adler-32)",
                       "the PNG's image data has a wrong check value (Adler-32)"});
    // The check value alone in an IDAT chunk of its own, after every row.
    const Bytes stream = imageData(good);
    Bytes lateCheck = withImageData(good, Bytes(stream.begin(), stream.end() - 4));
    Bytes checkValue(stream.end() - 4, stream.end());
    checkValue.back() ^= 1;
    pngfixture::insertChunkBefore(lateCheck, "IEND", pngfixture::makeChunk("IDAT", checkValue));
    damages.push_back({"a wrong check value after the last row", lateCheck, 4, 3, false, 3,
                       "has a wrong check value (Adler-32)",
                       "the PNG's image data has a wrong check value (Adler-32)"});
    // An interlaced 9 x 9 image whose stream holds its first two passes: two
    // rows of two pixels, two of one, each row a filter byte and its pixels.
    pngfixture::PngImage interlaced = rgbaNoise(9, 9);
    interlaced.interlaced = true;
    const Bytes interlacedFile = pngfixture::writePng(interlaced);
    Bytes passes = inflated(imageData(interlacedFile));
    passes.resize(2 * (1 + 2 * 4) + 2 * (1 + 1 * 4));
    damages.push_back({"an interlaced image cut after two passes", withImageData(interlacedFile, deflated(passes)), 9,
                       9, true, 6, "whose image data ends after", "the PNG's image data ends early"});
    damages.push_back({"a 16-bit image of one row where the header says two",
                       withHeight(pngfixture::writePng(rgbaNoise(4, 1, 16)), 2), 4, 2, false, 1,
                       "whose image data ends after", "the PNG's image data ends early"});
    // And the damage libpng stops at: a file cut off inside its image data.
    const pngfixture::PngImage tall = rgbaNoise(16, 32);
    const Bytes tallFile = pngfixture::writePng(tall);
    damages.push_back({"a file cut off", pngfixture::truncated(tallFile, tallFile.size() / 2), 16, 32, false,
                       std::uint64_t(-1), "does not decode whole (cut off or damaged)",
                       "the PNG data is cut short or damaged"});
    return damages;
}

// What a draw of the image paints from the data: the pixels that are not
// opaque black (noise with alpha has none), which for a plain image must be
// the first rows.
std::uint64_t drawnFromData(const std::vector<std::uint32_t>& pixels, const Damage& damage) {
    std::uint64_t fromData = 0, lastRow = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] == kOpaqueBlack) continue;
        ++fromData;
        lastRow = i / damage.width + 1;
    }
    if (damage.interlaced) return fromData;
    EXPECT_EQ(fromData, lastRow * damage.width) << "the rows drawn are the first ones, whole";
    return lastRow;
}

TEST(DamagedImages, TheWriterRefusesCheckReportsAndTheDrawingAgrees) {
    for (const Damage& damage : damagedFiles()) {
        SCOPED_TRACE(damage.name);
        const std::string count = damage.interlaced ? " pixels of the interlaced image" : " rows";
        const std::string total =
            std::to_string(damage.interlaced ? std::uint64_t(damage.width) * damage.height : damage.height);

        // The drawing.
        const std::string document =
            "<drawable><graphics><image position='0,0,0' srcWidth='" + std::to_string(damage.width) +
            "' srcHeight='" + std::to_string(damage.height) + "' uDir='1,0,0' vDir='0,1,0'>" + base64(damage.file) +
            "</image></graphics></drawable>";
        ZoGiXmlDrawStream drawable;
        drawable.setXmlString(document.c_str());
        zorecord::RecordingHost host;
        zorecord::trace(drawable, host);
        ASSERT_EQ(host.images().size(), 1u);
        ASSERT_EQ(host.images()[0].size(), std::size_t(damage.width) * damage.height);
        const std::uint64_t drawn = drawnFromData(host.images()[0], damage);
        if (damage.drawnFromData != std::uint64_t(-1)) {
            EXPECT_EQ(drawn, damage.drawnFromData);
        }
        // Damage after the last pixel leaves the drawing whole, and is told so.
        const bool whole = drawn == (damage.interlaced ? std::uint64_t(damage.width) * damage.height : damage.height);
        const std::string drawnText = std::to_string(drawn) + " of " + total + count;
        const std::string writerPaints = whole ? "a drawing would still paint it whole" : drawnText;
        const std::string checkPaints =
            whole ? "the library draws the whole image all the same" : drawnText + ", and the rest as opaque black";
        const std::string encodeSays =
            whole ? "the damage lies after its last pixel"
                  : "only " + std::to_string(drawn) + " of its " + total +
                        (damage.interlaced ? " interlaced pixels" : " rows") + " decode";

        // The writer's refusal names the damage and what a drawing paints.
        ZoDrawDocument written;
        try {
            written.graphics().image(damage.file, ZoDrawImagePlacement());
            ADD_FAILURE() << "not refused";
        } catch (const ZoDrawWriteError& error) {
            const std::string what = error.what();
            EXPECT_STREQ(error.element(), "image");
            EXPECT_NE(what.find(damage.writerSays), std::string::npos) << what;
            EXPECT_NE(what.find(writerPaints), std::string::npos) << what;
        }

        // check's report says the same.
        const zotool::ToolResult checked = zotool::runZodraw({"check", "-"}, document);
        EXPECT_EQ(checked.status, 1);
        EXPECT_NE(checked.out.find(damage.checkSays), std::string::npos) << checked.out;
        EXPECT_NE(checked.out.find(checkPaints), std::string::npos) << checked.out;

        // And encode-image will not make an element of it.
        const zotool::ToolResult encoded = zotool::runZodraw(
            {"encode-image", zotool::writeScratch(".png", std::string(damage.file.begin(), damage.file.end()))});
        EXPECT_EQ(encoded.status, 2);
        EXPECT_EQ(encoded.out, "");
        EXPECT_NE(encoded.err.find(encodeSays), std::string::npos) << encoded.err;
    }
}

}  // namespace
